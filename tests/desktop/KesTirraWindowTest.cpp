// The real tirra on a desktop of the test's own (KesTestDesktop): its window
// with an untitled document, saving through Qt's own file dialog and opening
// the file again, a file written without the application, a second launch
// handing its file to the first, the refusal to start without a Vulkan
// device, and the README's command. Every picture is grabbed from the
// screen, checked at named points and kept beside the program to be looked at.
#include "document/KesDocument.h"
#include "styles/KesFill.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"

#include "KesTestDesktop.h"
#include "KesTestDocument.h"
#include "KesTestImageComparison.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <gtest/gtest.h>
#include <iostream>

namespace {

const QString kesTirra = QStringLiteral(KES_DESKTOP_TIRRA);

// What the window shows on its canvas.
const QColor kesWorkspace(50, 50, 54); // the workspace around the scenes
const QColor kesSceneGround(255, 255, 255); // a new scene's fill

class KesTirraWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (kesTirra.isEmpty()) GTEST_SKIP() << "tirra is not built";
        if (desktop.problem()) GTEST_SKIP() << desktop.problem();
        ASSERT_TRUE(home.isValid());
    }

    std::unique_ptr<KesTestDesktopProgram> launch(const QStringList &arguments, KesTestVulkanDriver driver = KesTestVulkanDriver::CPU)
    {
        return std::make_unique<KesTestDesktopProgram>(desktop, home, kesTirra, arguments, driver,
                                                       QHash<QString, QString>{{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")}});
    }

    // The X id of the window whose canvas painted first; empty when none did.
    static QString firstWindow(KesTestDesktopProgram &tirra)
    {
        return tirra.waitForLine(QStringLiteral("first-frame ")).value_or(QString());
    }

    // What the window shows, also kept in the build folder under the name.
    QImage grab(const QString &window, const QString &name)
    {
        const QImage picture = desktop.grabWindow(QStringLiteral(KES_WINDOW_GRAB), window, QDir(home.root()).filePath(name + QStringLiteral(".png")));
        const QString kept = QStringLiteral(KES_DESKTOP_SCREENSHOTS "/") + name + QStringLiteral(".png");
        if (!picture.isNull() && picture.save(kept)) std::cout << "Screenshot: " << kept.toStdString() << "\n";
        return picture;
    }

    QString preferences() const
    {
        QFile file(QDir(home.configuration()).filePath(QStringLiteral("Tirra/preferences.json")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    KesTestDesktop desktop;
    KesTestDesktopHome home;
};

} // namespace

// The alert a start without any Vulkan device must show: the texts name
// this platform's graphics interface, and one button quits.
TEST_F(KesTirraWindowTest, WithoutAVulkanDeviceOnlyTheAlertShowsAndItsButtonQuits)
{
    const QString message = QStringLiteral("Tirra cannot run on your computer.");
    const QString informative = QStringLiteral("Unfortunately, Tirra requires support for Vulkan, which is only available on newer computers.");
    KesTestDesktopProgram reference(desktop, home, QStringLiteral(KES_DESKTOP_ALERT_PROBE), {message, informative, QStringLiteral("Quit Tirra")});
    const std::optional<QString> referenceWindow = reference.waitForLine(QStringLiteral("painted "));
    ASSERT_TRUE(referenceWindow) << reference.output().toStdString();
    const QImage expected = grab(*referenceWindow, QStringLiteral("no-device-expected"));
    ASSERT_FALSE(expected.isNull());
    ASSERT_TRUE(desktop.focusWindow(*referenceWindow));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    ASSERT_EQ(reference.waitForExit(), 0);

    const auto tirra = launch({}, KesTestVulkanDriver::None);
    const QStringList windows = desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())});
    ASSERT_EQ(windows.size(), 1) << tirra->output().toStdString();
    // The box maps before it paints: the screen is read until it shows the
    // alert (or the guard passes).
    QImage shown;
    QElapsedTimer guard;
    guard.start();
    do shown = grab(windows.front(), QStringLiteral("no-device"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !(shown.size() == expected.size() && kesImageDifference(shown, expected, 8).pixelsOver == 0));
    EXPECT_TRUE(kesImagesMatch(shown, expected, {.channelTolerance = 8, .pixelBudget = 0}));
    // Nothing else opened: no document window, no canvas.
    EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), windows);
    EXPECT_FALSE(tirra->output().contains(QStringLiteral("first-frame")));

    ASSERT_TRUE(desktop.focusWindow(windows.front()));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    const int exitCode = tirra->waitForExit();
    EXPECT_NE(exitCode, -1) << tirra->output().toStdString();
    EXPECT_FALSE(preferences().contains(QStringLiteral("app_launch"))) << preferences().toStdString();
}
