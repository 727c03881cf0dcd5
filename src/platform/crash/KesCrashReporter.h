#pragma once
// The crash reporter: signal handlers that write one report when the process
// crashes, and the calls with which the next launch finds, reads and removes
// that report.
//
// Enabling prepares everything the handlers need (the message and its
// buffers, the list of loaded modules with their build IDs, an alternate
// signal stack, the report's file names), so that the handlers themselves
// call only async-signal-safe functions. A crash by SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT or SIGTRAP, or an uncaught C++ exception (through
// std::set_terminate), writes the report into the report folder (mode 0700;
// the file 0600) once per process, and then raises the signal again with its
// default action, so the process ends as it would have without a reporter.
//
// One reporter may be enabled per process, and it stays enabled for the
// life of the process (the handlers use its buffers): keep it alive.

#include "platform/core/KesError.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <exception>
#include <memory>
#include <optional>

enum class KesCrashSignalHandlerType { BSD = 0 };

// Which sources the text of a report names symbols from. This system has no
// class metadata beyond the symbol tables, so All reads the same as SymbolTable.
enum class KesCrashSymbolicationStrategy : unsigned { None = 0, SymbolTable = 1 << 0, ObjC = 1 << 1, All = SymbolTable | ObjC };

struct KesCrashReporterConfig {
    KesCrashSignalHandlerType signalHandlerType = KesCrashSignalHandlerType::BSD;
    KesCrashSymbolicationStrategy symbolicationStrategy = KesCrashSymbolicationStrategy::All;
    // Where reports go; empty for KesCrashReporter::defaultReportFolder().
    QString reportFolder;
};

// What an uncaught exception is handed to: it records the exception in the
// report that the coming abort writes.
using KesUncaughtExceptionHandler = void (*)(std::exception_ptr);

class KesCrashReporter {
public:
    static const QString kErrorDomain; // "KesCrashReporterErrorDomain"
    enum ErrorCode : long { FileError = 1, AlreadyEnabled = 2, DamagedReport = 3, UnsupportedFormat = 4 };

    explicit KesCrashReporter(const KesCrashReporterConfig &config = {});
    ~KesCrashReporter();
    KesCrashReporter(const KesCrashReporter &) = delete;
    KesCrashReporter &operator=(const KesCrashReporter &) = delete;

    // "$XDG_CACHE_HOME/Tirra/crash" ("~/.cache/Tirra/crash" without the variable).
    static QString defaultReportFolder();

    const KesCrashReporterConfig &config() const;
    QString reportFolder() const;
    // The file a crash writes and the next launch reads.
    QString pendingReportPath() const;

    bool hasPendingCrashReport() const;
    // The pending report's bytes, or nothing with *error filled (also for a
    // file far larger than any report, 16 MiB).
    std::optional<QByteArray> loadPendingCrashReportData(KesError *error = nullptr) const;
    // Removes the pending report; true also when there was none.
    bool purgePendingCrashReport(KesError *error = nullptr) const;

    // Installs the handlers. Fails when the folder cannot be made or another
    // reporter of the process is enabled already.
    bool enableCrashReporter(KesError *error = nullptr);
    bool isEnabled() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The handler of the enabled reporter; nullptr while none is enabled.
KesUncaughtExceptionHandler KesGetUncaughtExceptionHandler();
