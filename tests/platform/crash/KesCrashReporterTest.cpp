/*
 * Crashes child processes on purpose and reads the reports they leave from the parent. Each
 * crashing function ends the child with a known signal; the fixture's reader, which is never
 * enabled itself, then finds the report in the shared folder, loads its bytes and parses them. The
 * tests check the parsed fields, the text made from them, file permissions and the handling of
 * damaged files. A report stays pending until it is purged, so a loop over several crashes has to
 * purge after each one.
 */
#include "platform/crash/KesCrashReport.h"
#include "platform/crash/KesCrashReporter.h"

#include "KesTestCrashChild.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/mman.h>

// The crashing functions are outside any anonymous namespace, so the
// executable's dynamic symbol table names them, and left alone by the
// sanitizers, which would stop at the faults before the signal comes.
#define KES_CRASH_TEST_FUNCTION __attribute__((noinline, no_sanitize("address", "undefined")))

namespace kes_crash_test {

KES_CRASH_TEST_FUNCTION void crashByBadAddress()
{
    // The store goes through a pointer to volatile, so the compiler may not drop it as having no
    // effect.
    volatile int *nowhere = nullptr;
    *nowhere = 1;
}

KES_CRASH_TEST_FUNCTION void crashByBusError()
{
    // A page of a file past the file's end.
    char path[] = "/tmp/kes-crash-bus-XXXXXX";
    // mkstemp writes the chosen name into the array, which is why the path is not a pointer to a
    // literal. The new file is empty, so the whole mapped page lies past its end and touching it
    // raises SIGBUS instead of SIGSEGV.
    const int fd = mkstemp(path);
    // The name goes away at once, since nothing after the crash could remove it; the open
    // descriptor keeps the file itself alive for the mapping.
    unlink(path);
    auto *page = static_cast<volatile char *>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    page[0] = 1;
}

KES_CRASH_TEST_FUNCTION void crashByIllegalInstruction() { __builtin_trap(); }

KES_CRASH_TEST_FUNCTION void crashByDivisionByZero()
{
    // Both operands volatile: 1 / x compiles to a comparison without a division.
    volatile int dividend = 7, zero = 0;
    // An integer division by zero is a processor fault on x86, delivered as SIGFPE although no
    // floating point is involved.
    volatile int quotient = dividend / zero;
    (void)quotient;
}

KES_CRASH_TEST_FUNCTION int recurseForever(int depth)
{
    // Far deeper than any stack goes; it only tells the compiler the recursion ends.
    static volatile int limit = 1 << 30;
    if (depth > limit) return 0;
    // Each level takes at least 4096 bytes of stack, so a stack of 8 MiB is used up within about
    // 2048 calls. The array is volatile so that it is not optimized away.
    volatile char frame[4096];
    frame[0] = char(depth);
    // Reading the frame after the call returns keeps this from becoming a tail call, which would
    // reuse one frame and loop without using up the stack.
    return recurseForever(depth + 1) + frame[0];
}

// The handler runs on the alternate stack: the thread's own is used up.
KES_CRASH_TEST_FUNCTION void crashByStackOverflow() { recurseForever(0); }

KES_CRASH_TEST_FUNCTION void crashByAbort() { std::abort(); }

// int3 is the x86 breakpoint instruction; with no debugger attached it arrives as SIGTRAP.
KES_CRASH_TEST_FUNCTION void crashByBreakpoint() { __asm__ volatile("int3"); }

KES_CRASH_TEST_FUNCTION void throwUncaught() { throw std::runtime_error("the model is gone"); }

void *throwingThreadBody(void *)
{
    // Nothing on this thread catches the exception, so std::terminate runs and the process ends by
    // SIGABRT; the return below only satisfies the signature.
    throwUncaught();
    return nullptr;
}

// On a thread of its own, so that no handler (the test framework's) lies
// above the throw: the unwinder then stops at once and the stack still holds
// the throwing frame, as with an exception that leaves main.
KES_CRASH_TEST_FUNCTION void crashByUncaughtException()
{
    pthread_t thread;
    pthread_create(&thread, nullptr, throwingThreadBody, nullptr);
    // Waiting keeps the calling thread from returning to the child's code before the other thread
    // has brought the process down.
    pthread_join(thread, nullptr);
}

} // namespace kes_crash_test

namespace {

class CrashReporterTest : public ::testing::Test {
protected:
    // Has to be declared before the reader: members are initialized in order, and the reader's
    // configuration calls folder(), which needs this path.
    QTemporaryDir home;
    // Two levels the reporter has to make.
    QString folder() const { return home.path() + QStringLiteral("/cache/Tirra/crash"); }
    // Uses the same folder as the child, which is the only link between the two processes. It
    // reads and purges but never installs handlers in the test process.
    KesCrashReporter reader{KesCrashReporterConfig{KesCrashSignalHandlerType::BSD, KesCrashSymbolicationStrategy::All, folder()}};

    // Runs the crash in a child, then loads and parses what it left. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value; after a failure the value_or
    // fallbacks hand back an empty report and the caller carries on.
    KesCrashReport crashAndRead(const std::function<void()> &crash, int expectedSignal)
    {
        EXPECT_EQ(KesCrashInChildProcess(folder(), crash), expectedSignal) << "the child ends by the signal it crashed with";
        EXPECT_TRUE(reader.hasPendingCrashReport());
        KesError error;
        const std::optional<QByteArray> data = reader.loadPendingCrashReportData(&error);
        EXPECT_TRUE(data) << error.message.toStdString();
        std::optional<KesCrashReport> report = KesCrashReport::fromData(data.value_or(QByteArray()), &error);
        EXPECT_TRUE(report) << error.message.toStdString();
        return report.value_or(KesCrashReport());
    }
};

// One way to crash and what the report must say about it. The function is the demangled name with
// its parameter types, as the report text prints it.
struct CrashCase {
    const char *name;
    void (*crash)();
    int signal;
    const char *signalName;
    const char *function;
    const char *exceptionType; // nullptr: no exception
};

TEST_F(CrashReporterTest, EveryKindOfCrashLeavesOneReportNamingItsSignalAndFunction)
{
    // The expected function is the one executing when things went wrong, not always the one
    // called: the stack overflow is found in recurseForever and the exception in throwUncaught. A
    // used-up stack is reported as SIGSEGV, like any other bad access.
    const CrashCase cases[] = {
        {"bad address", kes_crash_test::crashByBadAddress, SIGSEGV, "SIGSEGV", "kes_crash_test::crashByBadAddress()", nullptr},
        {"bus error", kes_crash_test::crashByBusError, SIGBUS, "SIGBUS", "kes_crash_test::crashByBusError()", nullptr},
        {"stack overflow", kes_crash_test::crashByStackOverflow, SIGSEGV, "SIGSEGV", "kes_crash_test::recurseForever(int)", nullptr},
        {"illegal instruction", kes_crash_test::crashByIllegalInstruction, SIGILL, "SIGILL", "kes_crash_test::crashByIllegalInstruction()", nullptr},
        {"division by zero", kes_crash_test::crashByDivisionByZero, SIGFPE, "SIGFPE", "kes_crash_test::crashByDivisionByZero()", nullptr},
        {"abort", kes_crash_test::crashByAbort, SIGABRT, "SIGABRT", "kes_crash_test::crashByAbort()", nullptr},
        {"breakpoint", kes_crash_test::crashByBreakpoint, SIGTRAP, "SIGTRAP", "kes_crash_test::crashByBreakpoint()", nullptr},
        {"uncaught exception", kes_crash_test::crashByUncaughtException, SIGABRT, "SIGABRT", "kes_crash_test::throwUncaught()", "std::runtime_error"},
    };
    for (const CrashCase &c : cases) {
        SCOPED_TRACE(c.name);
        const KesCrashReport report = crashAndRead(c.crash, c.signal);
        EXPECT_EQ(report.signalName(), QLatin1String(c.signalName));
        EXPECT_EQ(report.signalNumber(), c.signal);
        EXPECT_EQ(report.hasException(), c.exceptionType != nullptr);
        if (c.exceptionType) {
            EXPECT_EQ(report.exceptionName(), QString::fromLatin1(c.exceptionType));
            EXPECT_EQ(report.exceptionReason(), QStringLiteral("the model is gone"));
        }
        ASSERT_FALSE(report.images().empty());
        // Both sides are resolved to canonical paths because /proc/self/exe is a symbolic link.
        // The child runs the same executable as this process, so the paths must meet.
        EXPECT_EQ(QFileInfo(report.images().front().path).canonicalFilePath(), QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
            << "the executable is the first module";
        // The build ID decides whether frames may be named from the executable on disk; the test
        // with another build's ID below depends on it.
        EXPECT_FALSE(report.images().front().buildID.isEmpty());
        EXPECT_TRUE(report.applicationVersion().has_value());
        EXPECT_TRUE(report.operatingSystemVersion().has_value());

        const QString text = KesCrashReportText(report);
        EXPECT_TRUE(text.contains(QStringLiteral("Exception Type:  %1").arg(QLatin1String(c.signalName)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.function))) << text.toStdString();
        // Compares presence with expectation, so the sentence must be missing for every crash
        // without an exception as well as present for the one with it.
        EXPECT_EQ(text.contains(QStringLiteral("uncaught exception 'std::runtime_error', reason: 'the model is gone'")), c.exceptionType != nullptr);
        // SIGABRT is left out because abort raises the signal from inside the C library, whose
        // frames then come before the test's function.
        if (c.signal != SIGABRT) {
            // The interrupted instruction comes first, without the handler's own frames.
            const QString firstFrame = text.section(QStringLiteral("Thread 0 Crashed:\n"), 1).section(QLatin1Char('\n'), 0, 0);
            EXPECT_TRUE(firstFrame.startsWith(QStringLiteral("0 "))) << firstFrame.toStdString();
            EXPECT_TRUE(firstFrame.contains(QLatin1String(c.function))) << firstFrame.toStdString();
        }

        // The mask covers the read, write and execute bits of owner, user, group and others. Qt
        // reports the current user's rights separately, so a folder of mode 0700 shows both the
        // owner and the user bits and nothing else.
        EXPECT_EQ(QFileInfo(folder()).permissions() & QFileDevice::Permissions(0x7777), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                      | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        // The same comparison for mode 0600: the report is readable and writable by its owner
        // alone.
        EXPECT_EQ(QFileInfo(reader.pendingReportPath()).permissions() & QFileDevice::Permissions(0x7777),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 1) << "one report and no leftover temporary file";

        // Purging also prepares the next round, which must again find exactly one file in the
        // folder.
        EXPECT_TRUE(reader.purgePendingCrashReport());
        EXPECT_FALSE(reader.hasPendingCrashReport());
        EXPECT_FALSE(QFile::exists(reader.pendingReportPath()));
    }
}

TEST_F(CrashReporterTest, AFrameOfAnotherBuildIsNamedByModuleAndOffset)
{
    const KesCrashReport report = crashAndRead(kes_crash_test::crashByBadAddress, SIGSEGV);
    KesCrashReport otherBuild = report;
    std::vector<KesCrashReportImage> images = report.images();
    // An ID of the same length but other content, so only the comparison of the bytes can tell the
    // two builds apart.
    images.front().buildID = QByteArray(images.front().buildID.size(), '\x5a');
    otherBuild.setImages(images);
    const QString text = KesCrashReportText(otherBuild);
    const QString module = QFileInfo(images.front().path).fileName();
    EXPECT_FALSE(text.contains(QStringLiteral("kes_crash_test::"))) << text.toStdString();
    const QString firstFrame = text.section(QStringLiteral("Thread 0 Crashed:\n"), 1).section(QLatin1Char('\n'), 0, 0);
    // Without a matching build the frame falls back to the module's file name and the offset in
    // it, so offset 4660 in a module "app" reads " app + 4660".
    EXPECT_TRUE(firstFrame.contains(QStringLiteral(" %1 + %2").arg(module).arg(report.frames().front().offset))) << firstFrame.toStdString();
    // The unchanged report has a matching build ID, yet the None strategy must leave the function
    // names out.
    EXPECT_FALSE(KesCrashReportText(report, KesCrashSymbolicationStrategy::None).contains(QStringLiteral("kes_crash_test::")));
}

TEST_F(CrashReporterTest, ADamagedReportIsAClearErrorAndCanStillBePurged)
{
    crashAndRead(kes_crash_test::crashByBadAddress, SIGSEGV);
    // Kept in memory because the loop overwrites the file; the last case needs the first half of a
    // real report.
    const QByteArray stored = *reader.loadPendingCrashReportData();
    const struct {
        const char *name;
        QByteArray data;
    } damaged[] = {
        {"empty", QByteArray()},
        {"not a report", QByteArray("Tirra crash report, honestly")},
        {"cut short", stored.left(stored.size() / 2)},
    };
    for (const auto &c : damaged) {
        SCOPED_TRACE(c.name);
        QFile file(reader.pendingReportPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.data);
        file.close();
        KesError error;
        const std::optional<QByteArray> data = reader.loadPendingCrashReportData(&error);
        // Loading only hands over the bytes, so even an empty file gives a value here. The damage
        // is found by fromData in the next step.
        ASSERT_TRUE(data);
        EXPECT_FALSE(KesCrashReport::fromData(*data, &error));
        EXPECT_EQ(error.domain, KesCrashReporter::kErrorDomain);
        EXPECT_EQ(error.code, KesCrashReporter::DamagedReport);
        EXPECT_EQ(error.message, QStringLiteral("The crash report is damaged."));
    }
    // A file far larger than any report is refused without being read.
    QFile huge(reader.pendingReportPath());
    // 64 << 20 is 67108864 bytes, or 64 MiB. Here loading itself must fail, unlike the small
    // damaged files above, which load and then fail to parse.
    ASSERT_TRUE(huge.resize(qint64(64) << 20));
    KesError tooLarge;
    EXPECT_FALSE(reader.loadPendingCrashReportData(&tooLarge));
    EXPECT_EQ(tooLarge.code, KesCrashReporter::DamagedReport);

    EXPECT_TRUE(reader.purgePendingCrashReport());
    EXPECT_FALSE(reader.hasPendingCrashReport());

    KesError error;
    EXPECT_FALSE(reader.loadPendingCrashReportData(&error)) << "nothing is pending any more";
    // A missing report is a FileError, which lets callers tell it from a damaged one.
    EXPECT_EQ(error.code, KesCrashReporter::FileError);
    EXPECT_TRUE(reader.purgePendingCrashReport()) << "purging without a report succeeds";
}

TEST_F(CrashReporterTest, AProcessEnablesOneReporterAndTheExceptionHandlerOnlyThen)
{
    // Checked in a child: enabling is for the life of the process.
    const int ended = KesCrashInChildProcess(folder(), [this] {
        // The child already has a reporter enabled when the block starts. It reports problems by
        // _exit, because a failed test assertion in the child would never reach the parent's
        // results.
        if (!KesGetUncaughtExceptionHandler()) _exit(10);
        KesCrashReporter second(KesCrashReporterConfig{KesCrashSignalHandlerType::BSD, KesCrashSymbolicationStrategy::All, folder()});
        KesError error;
        // Enabling a second reporter must fail even though it is a separate object with the same
        // configuration: the limit belongs to the process.
        if (second.enableCrashReporter(&error) || error.code != KesCrashReporter::AlreadyEnabled) _exit(11);
        // A recorded exception goes into the report of a later crash.
        KesGetUncaughtExceptionHandler()(std::make_exception_ptr(std::logic_error("recorded")));
        // Reached only if the exception handler returns. The report then carries both facts, the
        // recorded std::logic_error and the SIGSEGV that ended the process.
        kes_crash_test::crashByBadAddress();
    });
    EXPECT_EQ(ended, SIGSEGV);
    EXPECT_EQ(KesGetUncaughtExceptionHandler(), nullptr) << "this process enabled none";
    const std::optional<KesCrashReport> report = KesCrashReport::fromData(reader.loadPendingCrashReportData().value_or(QByteArray()));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->exceptionName(), QStringLiteral("std::logic_error"));
    EXPECT_EQ(report->exceptionReason(), QStringLiteral("recorded"));
    EXPECT_EQ(report->signalName(), QStringLiteral("SIGSEGV"));
}

TEST(CrashReporterFolderTest, ReportsGoToTheCacheFolderOfTheBaseDirectoryRules)
{
    // The variable belongs to the whole process, so the old value is put back at the end. A null
    // result means it was not set, which differs from set but empty; in that case it is simply
    // left unset.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/var/tmp/kes-cache");
    EXPECT_EQ(KesCrashReporter::defaultReportFolder(), QStringLiteral("/var/tmp/kes-cache/Tirra/crash"));
    // A relative path is ignored and gives the same folder as no variable at all, .cache under the
    // home folder.
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(KesCrashReporter::defaultReportFolder(), QDir::homePath() + QStringLiteral("/.cache/Tirra/crash"));
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(KesCrashReporter::defaultReportFolder(), QDir::homePath() + QStringLiteral("/.cache/Tirra/crash"));
    if (!saved.isNull()) qputenv("XDG_CACHE_HOME", saved);
}

} // namespace
