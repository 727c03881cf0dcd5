/*
 * Turns the stored bytes of a crash into a KesCrashReport, and that into text. Reading unpacks the
 * protobuf message, refuses damaged or foreign input and copies each field out before the message
 * is freed. Writing the text needs only the report, except for symbols: these are looked up in the
 * modules of the running process, matched by build ID, because the crashed process is gone.
 */
#include "platform/crash/KesCrashReport.h"

#include "platform/crash/KesCrashModules_p.h"
#include "platform/system/KesCallStack.h"

#include "KesCrashReport.pb-c.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <memory>

namespace {

std::optional<QString> kesCrashOptionalText(const char *text)
{
    // A null pointer means the field was absent. An empty text is kept as a present value, so it
    // prints as empty and not as the fallback.
    if (!text) return std::nullopt;
    return QString::fromUtf8(text);
}

// Frees the unpacked message on every way out of fromData, including the early returns.
struct KesCrashUnpacked {
    Kescrash__Report *message;
    ~KesCrashUnpacked()
    {
        if (message) kescrash__report__free_unpacked(message, nullptr);
    }
};

// The symbol at an address of this process, demangled, with the address's
// offset from it; nothing when the symbol tables do not know it.
bool kesCrashSymbolAt(uintptr_t address, uintptr_t lookup, QString *symbol, quint64 *offset)
{
    Dl_info info{};
    // The lookup address picks the symbol, while the offset is counted from the address itself.
    // With a function at 0x9100, address 0x9120 and lookup 0x911f give the function and 0x20. On
    // failure the outputs stay untouched, so the caller's defaults stand.
    if (!dladdr(reinterpret_cast<void *>(lookup), &info) || !info.dli_sname || !info.dli_saddr) return false;
    int status = 0;
    // The demangler returns malloc memory, hence std::free as the deleter. A name that does not
    // demangle is used as it is.
    std::unique_ptr<char, void (*)(void *)> demangled(abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
    *symbol = status == 0 && demangled ? QString::fromUtf8(demangled.get()) : QString::fromUtf8(info.dli_sname);
    *offset = address - uintptr_t(info.dli_saddr);
    return true;
}

// The width counts the digits after the prefix: 255 gives 0xff, and with width 4 it gives 0x00ff.
QString kesCrashHex(quint64 value, int width = 0) { return QStringLiteral("0x%1").arg(value, width, 16, QLatin1Char('0')); }

QString kesCrashOr(const std::optional<QString> &value, const QString &fallback = QStringLiteral("???"))
{
    return value ? *value : fallback;
}

} // namespace

std::optional<KesCrashReport> KesCrashReport::fromData(const QByteArray &data, KesError *error)
{
    KesCrashUnpacked unpacked{kescrash__report__unpack(nullptr, std::size_t(data.size()), reinterpret_cast<const uint8_t *>(data.constData()))};
    const Kescrash__Report *m = unpacked.message;
    // Unpacking gives null for malformed bytes. The signal is checked here as well because it is
    // read without a further test below.
    if (!m || !m->signal) {
        KesSetError(error, KesCrashReporter::kErrorDomain, KesCrashReporter::DamagedReport, QStringLiteral("The crash report is damaged."),
                    QStringLiteral("Its %1 bytes are not a crash report.").arg(data.size()));
        return std::nullopt;
    }
    // Must equal the format number that kesCrashPrepareMessage stores; a change to the layout has
    // to change both places.
    if (m->format != 1) {
        KesSetError(error, KesCrashReporter::kErrorDomain, KesCrashReporter::UnsupportedFormat,
                    QStringLiteral("The crash report was written in a format this version cannot read (%1).").arg(m->format));
        return std::nullopt;
    }
    KesCrashReport report;
    report.m_identifier = kesCrashOptionalText(m->app_identifier);
    report.m_version = kesCrashOptionalText(m->app_version);
    report.m_build = kesCrashOptionalText(m->app_build);
    report.m_osVersion = kesCrashOptionalText(m->os_version);
    report.m_processPath = QString::fromUtf8(m->process_path ? m->process_path : "");
    // The has_ flags keep an absent number apart from a stored zero, so a fault address of 0 is
    // still reported.
    if (m->has_process_id) report.m_processID = m->process_id;
    if (m->has_timestamp) report.m_timestamp = m->timestamp;
    report.m_signalName = QString::fromUtf8(m->signal->name);
    report.m_signalNumber = m->signal->number;
    if (m->signal->has_code) report.m_signalCode = m->signal->code;
    if (m->signal->has_address) report.m_faultAddress = m->signal->address;
    // Without an exception message the name stays unset, which is what hasException() tests.
    if (m->exception) {
        report.m_exceptionName = QString::fromUtf8(m->exception->type);
        report.m_exceptionReason = kesCrashOptionalText(m->exception->reason);
    }
    for (std::size_t i = 0; i < m->n_images; ++i) {
        const Kescrash__Report__Image *image = m->images[i];
        report.m_images.push_back({QString::fromUtf8(image->path), quint64(image->load_bias), quint64(image->size),
                                   image->has_build_id ? QByteArray(reinterpret_cast<const char *>(image->build_id.data), int(image->build_id.len)) : QByteArray()});
    }
    for (std::size_t i = 0; i < m->n_frames; ++i) {
        const Kescrash__Report__Frame *frame = m->frames[i];
        // An index outside the stored list, such as 5 with 3 images, becomes -1. The frame itself
        // is kept, so the later frames do not shift.
        const bool listed = frame->image >= 0 && std::size_t(frame->image) < m->n_images;
        report.m_frames.push_back({listed ? frame->image : -1, frame->offset});
    }
    return report;
}

QString KesCrashReportText(const KesCrashReport &report, KesCrashSymbolicationStrategy strategy)
{
    const bool symbolise = (unsigned(strategy) & unsigned(KesCrashSymbolicationStrategy::SymbolTable)) != 0;
    std::vector<KesCrashLoadedModule> loaded;
    // Collected once for all frames, and only when symbols are wanted.
    if (symbolise) loaded = KesCrashLoadedModules();

    QStringList lines;
    const QString processName = report.processPath().isEmpty() ? QStringLiteral("???") : QFileInfo(report.processPath()).fileName();
    lines << QStringLiteral("Process:         %1 [%2]").arg(processName, report.processID() ? QString::number(*report.processID()) : QStringLiteral("???"));
    lines << QStringLiteral("Path:            %1").arg(report.processPath().isEmpty() ? QStringLiteral("???") : report.processPath());
    lines << QStringLiteral("Identifier:      %1").arg(kesCrashOr(report.applicationIdentifier()));
    lines << QStringLiteral("Version:         %1 (%2)").arg(kesCrashOr(report.applicationVersion()), kesCrashOr(report.applicationBuild()));
    lines << QStringLiteral("OS Version:      %1").arg(kesCrashOr(report.operatingSystemVersion()));
    // Tests whether a timestamp is present, not its value: 0 prints as 1970-01-01 00:00:00 +0000.
    // The fixed +0000 is right because the time is converted in UTC.
    const QString date = report.timestamp() ? QDateTime::fromSecsSinceEpoch(*report.timestamp(), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"))
                                            : QStringLiteral("???");
    lines << QStringLiteral("Date/Time:       %1").arg(date) << QString();

    lines << QStringLiteral("Exception Type:  %1").arg(report.signalName());
    // Code 1 with fault address 0x10 reads "#1 at 0x10"; without an address the part after the
    // code is left out.
    QString codes = report.signalCode() ? QStringLiteral("#%1").arg(*report.signalCode()) : QStringLiteral("???");
    if (report.faultAddress()) codes += QStringLiteral(" at ") + kesCrashHex(*report.faultAddress());
    lines << QStringLiteral("Exception Codes: %1").arg(codes);
    // The report holds one stack, the crashing thread's, and it is labelled 0 whichever thread
    // that was.
    lines << QStringLiteral("Crashed Thread:  0") << QString();
    if (report.hasException()) {
        lines << QStringLiteral("Application Specific Information:");
        QString line = QStringLiteral("*** Terminating app due to uncaught exception '%1'").arg(*report.exceptionName());
        if (report.exceptionReason()) line += QStringLiteral(", reason: '%1'").arg(*report.exceptionReason());
        lines << line << QString();
    }

    lines << QStringLiteral("Thread 0 Crashed:");
    const std::vector<KesCrashReportImage> &images = report.images();
    for (std::size_t i = 0; i < report.frames().size(); ++i) {
        const KesCrashReportFrame &frame = report.frames()[i];
        // Checked again although fromData did so, because setImages may have put in a shorter list
        // since.
        const bool listed = frame.imageIndex >= 0 && std::size_t(frame.imageIndex) < images.size();
        // An index of -1 means the offset is a full address, shown both as address and as name. An
        // index past the list shows address 0, an unknown name and the offset.
        if (!listed) {
            const QString unknown = QStringLiteral("???");
            // Without its module the offset of an unlisted module's frame means nothing on its own.
            lines << KesCallStackLine(int(i), unknown, frame.imageIndex < 0 ? frame.offset : 0, frame.imageIndex < 0 ? kesCrashHex(frame.offset) : unknown,
                                      frame.imageIndex < 0 ? 0 : frame.offset);
            continue;
        }
        const KesCrashReportImage &image = images[std::size_t(frame.imageIndex)];
        const QString module = QFileInfo(image.path).fileName();
        // The address as it was in the crashed process. The lookup below uses this process's base
        // instead: with bases 0x5000 then and 0x9000 now, offset 0x120 prints 0x5120 but is looked
        // up around 0x9120.
        const quint64 address = image.baseAddress + frame.offset;
        // Module name and module offset are the defaults, kept when no loaded module matches or no
        // symbol is found.
        QString symbol = module;
        quint64 offset = frame.offset;
        // Modules without a build ID are left out, since two empty IDs would compare equal and
        // name symbols from an unrelated module.
        if (symbolise && !image.buildID.isEmpty()) {
            for (const KesCrashLoadedModule &here : loaded) {
                if (here.buildID != image.buildID) continue;
                const uintptr_t local = here.base + frame.offset;
                // Past frame 0 the address is a return address, which may lie
                // beyond the end of the calling function.
                kesCrashSymbolAt(local, i == 0 ? local : local - 1, &symbol, &offset);
                break;
            }
        }
        lines << KesCallStackLine(int(i), module, address, symbol, offset);
    }
    lines << QString() << QStringLiteral("Binary Images:");
    for (const KesCrashReportImage &image : images) {
        // The second address is the last one inside: base 0x1000 and size 0x200 print 0x11ff, and
        // size 0 prints the base twice. Width 18 fits the prefix and 16 digits. The last three
        // texts go in with one arg call, so a percent sign in a path is not taken for a
        // placeholder.
        lines << QStringLiteral("%1 - %2 %3 <%4> %5")
                     .arg(kesCrashHex(image.baseAddress), 18)
                     .arg(kesCrashHex(image.baseAddress + image.size - (image.size ? 1 : 0)), 18)
                     .arg(QFileInfo(image.path).fileName(), QString::fromLatin1(image.buildID.toHex()), image.path);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
