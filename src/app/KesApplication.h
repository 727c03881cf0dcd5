#pragma once
// The application object's process-wide hooks: crash reporting at start-up
// and the reporting of exceptions the event loop did not handle.

#include <exception>

class KesCrashReporter;

class KesApplication {
public:
    // Makes the process's crash reporter (on the first call only), sends the
    // report an earlier crash left as the usage event "crash_report" and
    // removes it (also when it cannot be read), then enables the reporter.
    // Answers whether the reporter could be enabled.
    static bool initializeCrashReporting();

    // Hands the exception to the crash reporter's uncaught-exception handler
    // when a reporter exists and has one (so a following crash reports it),
    // then logs it as the platform does.
    static void reportException(std::exception_ptr exception);

    // The reporter made by initializeCrashReporting, nullptr before.
    static KesCrashReporter *crashReporter();
};
