// The desktop harness on a window of known colours: the window found by
// its process, grabbed and compared, focused, typed into and quit by keys.
#include "KesTestDesktop.h"
#include "KesTestImageComparison.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// What the probe paints above its text field.
QImage kesColourProbeGround()
{
    QImage image(240, 110, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(30, 90, 200));
    painter.fillRect(QRect(10, 10, 40, 40), QColor(250, 140, 20));
    return image;
}

} // namespace

TEST(KesTestDesktop, AWindowIsFoundGrabbedFocusedTypedIntoAndQuit)
{
    KesTestDesktop desktop;
    if (desktop.problem()) GTEST_SKIP() << desktop.problem();
    KesTestDesktopHome home;
    ASSERT_TRUE(home.isValid());
    KesTestDesktopProgram probe(desktop, home, QStringLiteral(KES_DESKTOP_COLOUR_PROBE), {});
    ASSERT_TRUE(probe.started());

    const std::optional<QString> painted = probe.waitForLine(QStringLiteral("painted "));
    ASSERT_TRUE(painted) << probe.output().toStdString();
    const QStringList windows = desktop.searchWindows({QStringLiteral("--pid"), QString::number(probe.pid())});
    EXPECT_TRUE(windows.contains(*painted)) << windows.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(desktop.windowName(*painted), QStringLiteral("Colour probe"));
    // No window manager: the window keeps its size and has no frame.
    const std::optional<QRect> frame = desktop.windowGeometry(*painted);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(240, 160));

    const QString file = QDir(home.root()).filePath(QStringLiteral("probe.png"));
    const QImage grab = desktop.grabWindow(QStringLiteral(KES_WINDOW_GRAB), *painted, file);
    ASSERT_FALSE(grab.isNull());
    ASSERT_EQ(grab.size(), QSize(240, 160));
    EXPECT_TRUE(kesImagesMatch(grab.copy(0, 0, 240, 110), kesColourProbeGround()));
    // Named points: the square's inside and the ground on either side of its edge.
    EXPECT_EQ(grab.pixelColor(30, 30), QColor(250, 140, 20));
    EXPECT_EQ(grab.pixelColor(49, 49), QColor(250, 140, 20));
    EXPECT_EQ(grab.pixelColor(50, 30), QColor(30, 90, 200));
    EXPECT_EQ(grab.pixelColor(5, 5), QColor(30, 90, 200));
    // The field below is drawn by the style: light, not the ground.
    EXPECT_GT(grab.pixelColor(120, 135).lightness(), 150);
    const QString kept = QStringLiteral(KES_DESKTOP_SCREENSHOTS) + QStringLiteral("/colour-probe.png");
    grab.save(kept);
    std::cout << "Colour probe grab: " << kept.toStdString() << "\n";

    // Without a window manager nothing has the focus until it is given.
    ASSERT_TRUE(desktop.focusWindow(*painted));
    ASSERT_TRUE(probe.waitForLine(QStringLiteral("focused"))) << probe.output().toStdString();
    // What the window tests type: paths with spaces. Characters outside the
    // X server's keymap are left out: xdotool maps them to a spare key on
    // the fly, and a client may read the key before the new map.
    ASSERT_TRUE(desktop.typeText(QStringLiteral("/tmp/a b/Scene_2.tirra")));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    EXPECT_EQ(probe.waitForLine(QStringLiteral("typed ")), QStringLiteral("/tmp/a b/Scene_2.tirra")) << probe.output().toStdString();
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
    EXPECT_EQ(probe.waitForExit(), 0);
}

// A run sees none of the tester's session, only the home and driver given.
TEST(KesTestDesktop, ARunGetsAFreshHomeAndNoSession)
{
    KesTestDesktop desktop;
    if (desktop.problem()) GTEST_SKIP() << desktop.problem();
    KesTestDesktopHome home;
    ASSERT_TRUE(home.isValid());
    qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    const QProcessEnvironment cpu = KesTestDesktopProgram::environment(desktop, home, KesTestVulkanDriver::CPU);
    const QProcessEnvironment none = KesTestDesktopProgram::environment(desktop, home, KesTestVulkanDriver::None);
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_FALSE(cpu.contains(QStringLiteral("QT_QPA_PLATFORMTHEME")));
    EXPECT_FALSE(cpu.contains(QStringLiteral("XDG_CURRENT_DESKTOP")));
    EXPECT_EQ(cpu.value(QStringLiteral("QT_QPA_PLATFORM")), QStringLiteral("xcb"));
    EXPECT_EQ(cpu.value(QStringLiteral("DISPLAY")), desktop.display());
    for (const char *name : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(cpu.value(QLatin1String(name)).startsWith(home.root()));
        EXPECT_TRUE(QFileInfo(cpu.value(QLatin1String(name))).isDir());
    }
    EXPECT_EQ(QFileInfo(home.runtime()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    EXPECT_TRUE(QFileInfo::exists(cpu.value(QStringLiteral("VK_ICD_FILENAMES"))));
    EXPECT_FALSE(QFileInfo::exists(none.value(QStringLiteral("VK_ICD_FILENAMES"))));
    EXPECT_EQ(none.value(QStringLiteral("VK_DRIVER_FILES")), none.value(QStringLiteral("VK_ICD_FILENAMES")));
}
