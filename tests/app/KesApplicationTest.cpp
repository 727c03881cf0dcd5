/*
 * Exercises crash reporting over successive starts of the application, the logging of an exception
 * when no reporter is enabled, and the start-up check for a Vulkan device. The crash tests run
 * each start in a child process that sets up reporting, sends what it saw through a pipe as tagged
 * lines and may then crash on purpose. The parent turns those lines into a KesTestStart. Starts
 * within one test share a cache folder, so a report left by one is found by the next. The device
 * check runs a separate helper program under different driver settings.
 */
#include "app/KesApplication.h"
#include "app/KesDeviceCheck.h"
#include "foundation/KesApplicationInfo.h"
#include "platform/crash/KesCrashReporter.h"
#include "platform/system/KesBundle.h"

#include "KesLogCapture.h"
#include "KesTestCrashChild.h"
#include "KesUsageEventRecorder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

// Outside any anonymous namespace, so the executable's symbol table names it;
// the sanitizers would stop at the fault before the signal comes.
namespace kes_app_test {

// Kept out of line so that the function has a stack frame of its own, which the report must show
// by name.
__attribute__((noinline, no_sanitize("address", "undefined"))) void crashInTheModel()
{
    // The volatile target obliges the compiler to keep the store, which it could otherwise drop as
    // having no effect.
    volatile int *nowhere = nullptr;
    *nowhere = 7;
}

} // namespace kes_app_test

namespace {

// What one start of the application did, as its child process told it.
struct KesTestStart {
    // The signal number that killed the child, or -1 when it left by itself through _exit.
    int ended = 0;
    bool enabled = false;
    QStringList events;
    // Runs parallel to events: data[i] belongs to events[i], and is an empty map when the event
    // carried nothing.
    std::vector<std::map<QString, QString>> data;
    QStringList log;
};

QByteArray kesTestEscape(const QString &text)
{
    // Backslashes go first; the other way round, the backslash written for a newline would itself
    // be doubled. A newline becomes \n, while a real backslash followed by n becomes \\n, so the
    // two stay distinct.
    return text.toUtf8().replace('\\', "\\\\").replace('\n', "\\n");
}

QString kesTestUnescape(const QByteArray &line)
{
    // One pass over the pairs, since replacing \n throughout would also hit the second half of an
    // escaped backslash. A lone backslash at the end is copied as it stands. Decoding waits until
    // the end so that no multi-byte character is cut.
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            out += line[i + 1] == 'n' ? '\n' : line[i + 1];
            ++i;
        } else {
            out += line[i];
        }
    }
    return QString::fromUtf8(out);
}

class ApplicationCrashReportingTest : public ::testing::Test {
protected:
    // New for each test, as the fixture is, but shared by the starts within one test: this is how
    // a pending report passes from one process to the next.
    QTemporaryDir home;
    QString cacheHome() const { return home.path() + QStringLiteral("/cache"); }
    QString folder() const { return cacheHome() + QStringLiteral("/Tirra/crash"); }
    QString pendingPath() const { return folder() + QStringLiteral("/pending.kescrash"); }

    // A start in a process of its own (a reporter is enabled for the life of
    // its process), after `before`, and `after` once crash reporting is set up.
    KesTestStart start(const std::function<void()> &before = {}, const std::function<void()> &after = {}) const
    {
        int channel[2];
        EXPECT_EQ(pipe(channel), 0);
        const QByteArray cache = QFile::encodeName(cacheHome());
        KesTestStart result;
        result.ended = KesRunInChildProcess([&] {
            close(channel[0]);
            // Has to come before crash reporting is set up, so that the reporter uses this test's
            // folder and not the user's real cache.
            qputenv("XDG_CACHE_HOME", cache);
            if (before) before();
            QByteArray out;
            {
                KesUsageEventRecorder recorder;
                KesLogCapture log;
                const bool enabled = KesApplication::initializeCrashReporting();
                // The lines sent are R for the result, E for an event, D for a key and value of
                // the event before it, and L for a log line. Escaping keeps each of them on one
                // line.
                out += "R " + QByteArray::number(enabled ? 1 : 0) + '\n';
                for (qsizetype i = 0; i < recorder.names.size(); ++i) {
                    out += "E " + kesTestEscape(recorder.names[i]) + '\n';
                    if (const ns::DictionaryPtr &data = recorder.data[std::size_t(i)])
                        for (const KesObjectPtr &key : data->allKeys())
                            out += "D " + kesTestEscape(key->description()) + '\t' + kesTestEscape(data->objectForKey(key.get())->description()) + '\n';
                }
                for (const QString &line : log.lines) out += "L " + kesTestEscape(line) + '\n';
            }
            // Everything is sent before `after` runs, because a crash there would lose what is
            // still in memory. write may take only part of the data, hence the loop.
            for (qsizetype done = 0; done < out.size();) {
                const ssize_t n = write(channel[1], out.constData() + done, std::size_t(out.size() - done));
                if (n <= 0) break;
                done += n;
            }
            close(channel[1]);
            if (after) after();
            _exit(0);
        });
        // The parent must give up its own write end, or read would never see the end of the data
        // and would wait for good.
        close(channel[1]);
        QByteArray text;
        char buffer[4096];
        for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, int(n));
        close(channel[0]);
        for (const QByteArray &line : text.split('\n')) {
            if (line.startsWith("R ")) result.enabled = line.mid(2) == "1";
            if (line.startsWith("E ")) {
                result.events << kesTestUnescape(line.mid(2));
                result.data.emplace_back();
            }
            if (line.startsWith("D ") && !result.data.empty()) {
                // For "D reason", a tab and "SIGSEGV", the tab is at index 8: the key is the 6
                // bytes from index 2, the value starts at index 9.
                const qsizetype tab = line.indexOf('\t');
                result.data.back()[kesTestUnescape(line.mid(2, tab - 2))] = kesTestUnescape(line.mid(tab + 1));
            }
            if (line.startsWith("L ")) result.log << kesTestUnescape(line.mid(2));
        }
        return result;
    }
};

TEST_F(ApplicationCrashReportingTest, TheStartAfterACrashSendsItsReportOnceAndEnablesTheReporter)
{
    // In the second case the exception reported beforehand becomes the reason sent, although the
    // process still dies of SIGSEGV and the report still names that signal as its type.
    const struct {
        const char *name;
        std::function<void()> crash;
        int signal;
        const char *reason;
    } cases[] = {
        {"signal", [] { kes_app_test::crashInTheModel(); }, SIGSEGV, "SIGSEGV"},
        {"reported exception",
         [] {
             const KesLogCapture quiet;
             KesApplication::reportException(std::make_exception_ptr(std::out_of_range("no such layer")));
             kes_app_test::crashInTheModel();
         },
         SIGSEGV, "std::out_of_range"},
    };
    // Both cases use the same folder, so the first must leave no pending report behind; otherwise
    // the crashing start of the second would already send an event.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesTestStart crashed = start({}, c.crash);
        EXPECT_EQ(crashed.ended, c.signal);
        EXPECT_TRUE(crashed.enabled);
        EXPECT_TRUE(crashed.events.isEmpty()) << "nothing to report at the first start";
        ASSERT_TRUE(QFile::exists(pendingPath()));

        const KesTestStart next = start();
        EXPECT_EQ(next.ended, -1);
        EXPECT_TRUE(next.enabled);
        ASSERT_EQ(next.events, QStringList{QStringLiteral("crash_report")});
        // The report text differs from run to run, so it is taken out and checked in parts. What
        // remains is compared as a whole, which also catches an unexpected key.
        std::map<QString, QString> data = next.data.front();
        const QString report = data[QStringLiteral("report")];
        data.erase(QStringLiteral("report"));
        const std::map<QString, QString> expected{{QStringLiteral("reason"), QString::fromLatin1(c.reason)},
                                                  {QStringLiteral("app_version"), KesApplicationShortVersionString().value_or(QString())},
                                                  {QStringLiteral("os_version"), KesOperatingSystemVersionString()}};
        EXPECT_EQ(data, expected);
        EXPECT_TRUE(report.contains(QStringLiteral("Exception Type:  SIGSEGV"))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("kes_app_test::crashInTheModel()"))) << report.toStdString();
        // Only the executable is listed among the modules.
        const QString images = report.section(QStringLiteral("Binary Images:\n"), 1).trimmed();
        EXPECT_EQ(images.count(QLatin1Char('\n')), 0) << images.toStdString();
        EXPECT_TRUE(images.endsWith(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())) << images.toStdString();
        EXPECT_TRUE(next.log.isEmpty()) << next.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFile::exists(pendingPath()));

        EXPECT_TRUE(start().events.isEmpty()) << "a report is sent once";
    }
}

TEST_F(ApplicationCrashReportingTest, AValueTheReportLacksIsSentAsAQuestionMark)
{
    // The version is missing only in the process that crashes. The next start has it again, so the
    // question mark shows that the value comes from the report and not from the running
    // application.
    const KesTestStart crashed = start([] { KesBundle::setInfoDictionaryValue(QStringLiteral("CFBundleShortVersionString"), std::nullopt); },
                                       [] { kes_app_test::crashInTheModel(); });
    EXPECT_EQ(crashed.ended, SIGSEGV);
    const KesTestStart next = start();
    ASSERT_EQ(next.data.size(), 1u);
    EXPECT_EQ(next.data.front().at(QStringLiteral("app_version")), QStringLiteral("?"));
    EXPECT_EQ(next.data.front().at(QStringLiteral("reason")), QStringLiteral("SIGSEGV"));
}

TEST_F(ApplicationCrashReportingTest, AReportThatCannotBeParsedIsLoggedAndRemoved)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile damaged(pendingPath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x0a\xff\xff\xff\xff garbage");
    damaged.close();
    const KesTestStart next = start();
    EXPECT_TRUE(next.events.isEmpty());
    EXPECT_EQ(next.log, QStringList{QStringLiteral("Could not parse crash report.")});
    EXPECT_TRUE(next.enabled) << "a damaged report is not fatal";
    EXPECT_FALSE(QFile::exists(pendingPath()));
}

TEST_F(ApplicationCrashReportingTest, AReporterThatCannotBeEnabledIsAWarningAndNo)
{
    // The cache "folder" is a file: the report folder cannot be made.
    QFile blocker(cacheHome());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const KesTestStart next = start();
    EXPECT_EQ(next.ended, -1);
    EXPECT_FALSE(next.enabled);
    EXPECT_EQ(next.log, QStringList{QStringLiteral("Warning: Could not enable crash reporter.")});
    EXPECT_TRUE(next.events.isEmpty());
}

// Runs in the test process itself. The other tests enable a reporter only in their children, so
// there is none here.
TEST(ApplicationExceptionTest, WithoutAReporterAnExceptionIsOnlyLogged)
{
    KesLogCapture log;
    KesApplication::reportException(std::make_exception_ptr(std::invalid_argument("no scene")));
    EXPECT_EQ(KesApplication::crashReporter(), nullptr);
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("*** Uncaught exception std::invalid_argument: no scene")});
}

TEST(DeviceCheckTest, WithoutAVulkanDeviceOnlyTheQuitAlertIsShown)
{
    const QString missing = QDir::temp().filePath(QStringLiteral("kes-no-such-driver.json"));
    const QString lavapipe = QStringLiteral("/usr/share/vulkan/icd.d/lvp_icd.x86_64.json");
    const struct {
        const char *name;
        const char *variable;
        QString driver;
        bool device;
    } cases[] = {
        {"no driver (older variable)", "VK_ICD_FILENAMES", missing, false},
        {"no driver", "VK_DRIVER_FILES", missing, false},
        {"the CPU device", "VK_ICD_FILENAMES", lavapipe, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Skipping leaves the whole test, so the case that needs lavapipe stands last, after both
        // cases without a device have been checked.
        if (c.device && !QFile::exists(lavapipe)) GTEST_SKIP() << "lavapipe is not installed";
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Both variables are cleared first, since one inherited from the caller could override the
        // one under test.
        environment.remove(QStringLiteral("VK_ICD_FILENAMES"));
        environment.remove(QStringLiteral("VK_DRIVER_FILES"));
        environment.insert(QString::fromLatin1(c.variable), c.driver);
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(KES_DEVICE_CHECK_PROBE), {});
        ASSERT_TRUE(probe.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        if (c.device) {
            EXPECT_EQ(probe.exitCode(), 0);
            EXPECT_EQ(lines, QStringList{QStringLiteral("device 1")});
        } else {
            EXPECT_EQ(probe.exitCode(), 1);
            EXPECT_EQ(lines, (QStringList{QStringLiteral("device 0"), QStringLiteral("message Tirra cannot run on your computer."),
                                          QStringLiteral("informative Unfortunately, Tirra requires support for Vulkan, which is only available on newer computers."),
                                          QStringLiteral("buttons Quit Tirra"), QStringLiteral("style 0")}));
        }
    }
}

} // namespace
