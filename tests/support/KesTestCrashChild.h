#pragma once
// Runs a crash in a forked child whose crash reporter writes into a given
// folder, and answers how the child ended: the number of the signal that
// ended it, or −(exit status + 1) when it exited (-1 for status 0). The
// child makes no core file and never returns into the test.
//
// Exit statuses of the child: 3 the reporter could not be enabled, 4 the
// crash did not end the process.

#include "platform/crash/KesCrashReporter.h"

#include <QtCore/QString>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline int KesCrashInChildProcess(const QString &folder, const std::function<void()> &crash)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The reporter's modes must hold whatever the umask.
        umask(0);
        static KesCrashReporter reporter(KesCrashReporterConfig{KesCrashSignalHandlerType::BSD, KesCrashSymbolicationStrategy::All, folder});
        if (!reporter.enableCrashReporter()) _exit(3);
        crash();
        _exit(4);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFSIGNALED(status)) return WTERMSIG(status);
    return -(WEXITSTATUS(status) + 1);
}
