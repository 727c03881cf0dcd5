#pragma once
// Crashes in forked children, so that a test process survives them.
//
// KesRunInChildProcess runs a body in a forked child that makes no core file
// and never returns into the test, and answers how the child ended: the
// number of the signal that ended it, or −(exit status + 1) when it exited
// (−1 for status 0, −5 when the body returned).
//
// KesCrashInChildProcess enables a crash reporter writing into a given folder
// (after `beforeEnabling`, which may change what the report records) and runs
// the crash; the child exits with status 3 when the reporter cannot be enabled.

#include "platform/crash/KesCrashReporter.h"

#include <QtCore/QString>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline int KesRunInChildProcess(const std::function<void()> &body)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        body();
        _exit(4);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return -(WEXITSTATUS(status) + 1);
}

inline int KesCrashInChildProcess(const QString &folder, const std::function<void()> &crash, const std::function<void()> &beforeEnabling = {})
{
    return KesRunInChildProcess([&] {
        // The reporter's modes must hold whatever the umask.
        umask(0);
        if (beforeEnabling) beforeEnabling();
        static KesCrashReporter reporter(KesCrashReporterConfig{KesCrashSignalHandlerType::BSD, KesCrashSymbolicationStrategy::All, folder});
        if (!reporter.enableCrashReporter()) _exit(3);
        crash();
    });
}
