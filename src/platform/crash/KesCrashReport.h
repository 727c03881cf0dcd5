#pragma once
// A crash report read back from its stored form: the signal, the uncaught
// exception when there was one, versions, the modules loaded at the crash
// and the crashing thread's stack as offsets into them; and its plain-text
// form with the frames symbolised.

#include "platform/core/KesError.h"
#include "platform/crash/KesCrashReporter.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>
#include <vector>

struct KesCrashReportImage {
    QString path;
    quint64 baseAddress = 0; // the module's load bias in the crashed process
    quint64 size = 0;
    QByteArray buildID;      // empty when the module carried none
};

struct KesCrashReportFrame {
    int imageIndex = -1; // into images(); -1 when the address lay in no listed module
    quint64 offset = 0;  // from the module's base, or the address itself
};

class KesCrashReport {
public:
    // Reads a stored report; nothing, with *error filled, when the bytes are
    // no report this build can read.
    static std::optional<KesCrashReport> fromData(const QByteArray &data, KesError *error = nullptr);

    std::optional<QString> applicationIdentifier() const { return m_identifier; }
    std::optional<QString> applicationVersion() const { return m_version; }
    std::optional<QString> applicationBuild() const { return m_build; }
    std::optional<QString> operatingSystemVersion() const { return m_osVersion; }
    QString processPath() const { return m_processPath; }
    std::optional<qint64> processID() const { return m_processID; }
    // Seconds since 1970 in UTC.
    std::optional<qint64> timestamp() const { return m_timestamp; }

    // "SIGSEGV", "SIGABRT", …
    QString signalName() const { return m_signalName; }
    int signalNumber() const { return m_signalNumber; }
    std::optional<int> signalCode() const { return m_signalCode; }
    std::optional<quint64> faultAddress() const { return m_faultAddress; }

    bool hasException() const { return m_exceptionName.has_value(); }
    // The exception's demangled type ("std::runtime_error") and its what().
    std::optional<QString> exceptionName() const { return m_exceptionName; }
    std::optional<QString> exceptionReason() const { return m_exceptionReason; }

    // The executable first.
    const std::vector<KesCrashReportImage> &images() const { return m_images; }
    // Frames keep their indices: a frame of a module no longer listed reads as unknown.
    void setImages(std::vector<KesCrashReportImage> images) { m_images = std::move(images); }
    const std::vector<KesCrashReportFrame> &frames() const { return m_frames; }

private:
    std::optional<QString> m_identifier, m_version, m_build, m_osVersion;
    QString m_processPath;
    std::optional<qint64> m_processID, m_timestamp;
    QString m_signalName;
    int m_signalNumber = 0;
    std::optional<int> m_signalCode;
    std::optional<quint64> m_faultAddress;
    std::optional<QString> m_exceptionName, m_exceptionReason;
    std::vector<KesCrashReportImage> m_images;
    std::vector<KesCrashReportFrame> m_frames;
};

// The report as text: a header of process, versions and date, the signal (and
// the exception), the crashed thread's frames in the call-stack line layout of
// KesCallStack.h and the list of modules. A frame is named by its symbol when
// its module's build ID is one loaded in this process, else by module and
// offset; None names no symbols.
QString KesCrashReportText(const KesCrashReport &report, KesCrashSymbolicationStrategy strategy = KesCrashSymbolicationStrategy::All);
