// The shared test main's exit code is what CTest reads to tell a skipped
// suite from a failed one, so a suite whose every test fails must not exit as
// skipped. The probes below are disabled; the test runs this very program on
// one probe at a time.

#include "KesTestMainExitCodes.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <filesystem>

TEST(KesTestMain, DISABLED_ProbePasses) {}
TEST(KesTestMain, DISABLED_ProbeSkips) { GTEST_SKIP() << "probe"; }
TEST(KesTestMain, DISABLED_ProbeFails) { FAIL() << "probe"; }

TEST(KesTestMain, ExitCodesTellFailuresFromSkips)
{
    const QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
    struct Case {
        const char *filter;
        int exitCode;
    };
    const Case cases[] = {
        {"KesTestMain.DISABLED_ProbePasses", 0},
        {"KesTestMain.DISABLED_ProbeSkips", kesTestMainSkippedExitCode},
        {"KesTestMain.DISABLED_ProbeFails", 1},
        {"KesTestMain.DISABLED_ProbeSkips:KesTestMain.DISABLED_ProbeFails", 1},
        {"KesTestMain.DISABLED_ProbeSkips:KesTestMain.DISABLED_ProbePasses", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        QProcess probe;
        probe.start(self, {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=%1").arg(QLatin1String(c.filter))});
        ASSERT_TRUE(probe.waitForFinished(30000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), c.exitCode);
    }
}
