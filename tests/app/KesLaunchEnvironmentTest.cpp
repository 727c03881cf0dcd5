/*
 * Checks how a launch's screen sizes and its light or dark style come about. Two tests feed tables
 * of values straight to the conversion functions. The third starts a separate probe program, gives
 * it screens and a session bus address through its environment, and compares the lines it prints
 * with the expected sizes and style. The tests share no state, so their order does not matter.
 */
#include "app/KesLaunchEnvironment.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusVariant>

namespace {

TEST(KesLaunchEnvironmentTest, SizesAreWrittenInBracesWithoutTrailingZeros)
{
    // Each number is formatted by itself: 1280.5 keeps its fraction while the 800 beside it gets
    // none.
    const struct {
        QSizeF size;
        const char *text;
    } cases[] = {
        {{1440, 900}, "{1440, 900}"},
        {{2560, 1440}, "{2560, 1440}"},
        {{1280.5, 800}, "{1280.5, 800}"},
        {{0, 0}, "{0, 0}"},
    };
    for (const auto &c : cases) EXPECT_EQ(KesLaunchSizeString(c.size), QLatin1String(c.text)) << c.text;
}

TEST(KesLaunchEnvironmentTest, OnlyAColourSchemeOfOneIsDark)
{
    const auto wrapped = [](const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); };
    // QVariant would convert both the text "1" and true to the number 1, so a plain toUInt() is
    // not enough: the type has to be looked at before the value. The doubly wrapped rows need both
    // variants opened first.
    const struct {
        QVariant reply;
        const char *style;
        const char *what;
    } cases[] = {
        {QVariant(1u), "Dark", "prefers dark"},
        {wrapped(1u), "Dark", "one variant"},
        {wrapped(wrapped(1u)), "Dark", "the variant Read adds around the setting"},
        {QVariant(1), "Dark", "a signed number"},
        {wrapped(wrapped(0u)), "Light", "no preference"},
        {wrapped(wrapped(2u)), "Light", "prefers light"},
        {QVariant(), "Light", "no reply"},
        {wrapped(QStringLiteral("1")), "Light", "not a number"},
        {QVariant(true), "Light", "a boolean"},
    };
    for (const auto &c : cases) EXPECT_EQ(KesInterfaceStyleForColorScheme(c.reply), QLatin1String(c.style)) << c.what;
}

// The desktop's environment in a process of its own: two offscreen screens,
// the primary one first as the window system orders them, and a session bus
// that does not exist.
TEST(KesLaunchEnvironmentTest, TheDesktopsScreensInOrderAndLightWithoutABus)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [
        {"name": "primary", "primary": true, "x": 0, "y": 0, "width": 1440, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "secondary", "primary": false, "x": 1440, "y": 0, "width": 2560, "height": 1600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}
    ]})");
    // Closing flushes the buffered JSON, which the probe reads from disk.
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    // Nothing creates no-bus in this fresh folder, so the style cannot come from the setting of
    // the desktop the test runs on.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus")));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(KES_LAUNCH_ENVIRONMENT_PROBE), {});
    // This is also false when the probe could not be started.
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Logical sizes: the second screen's scale of 2 does not double it.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("screen {1440, 900}"), QStringLiteral("screen {2560, 1600}"), QStringLiteral("style Light")}));
}

} // namespace
