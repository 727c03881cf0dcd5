#include "app/KesApplication.h"

#include "editor/KesUsageEvents.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/crash/KesCrashReport.h"
#include "platform/crash/KesCrashReporter.h"

#include <cxxabi.h>
#include <mutex>
#include <typeinfo>

namespace {

// Made once and kept for the life of the process: its handlers use its state.
KesCrashReporter *g_applicationCrashReporter = nullptr;

QString kesApplicationValueOrUnknown(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? *value : QStringLiteral("?");
}

void kesApplicationSendPendingCrashReport(const KesCrashReporter &reporter)
{
    const std::optional<QByteArray> data = reporter.loadPendingCrashReportData();
    if (!data) {
        KesLog("Could not load crash report.");
        return;
    }
    std::optional<KesCrashReport> report = KesCrashReport::fromData(*data);
    if (!report) {
        KesLog("Could not parse crash report.");
        return;
    }
    // The application's own module only: the rest lists the system's libraries.
    std::vector<KesCrashReportImage> images = report->images();
    if (images.size() > 1) images.resize(1);
    report->setImages(std::move(images));
    const QString text = KesCrashReportText(*report, reporter.config().symbolicationStrategy);
    const QString reason = report->hasException() ? kesApplicationValueOrUnknown(report->exceptionName()) : kesApplicationValueOrUnknown(report->signalName());
    KesSendUsageEvent(QStringLiteral("crash_report"), ns::Dictionary::dictionaryWithPairs({
                                                          {ns::str("reason"), ns::str(reason)},
                                                          {ns::str("app_version"), ns::str(kesApplicationValueOrUnknown(report->applicationVersion()))},
                                                          {ns::str("os_version"), ns::str(kesApplicationValueOrUnknown(report->operatingSystemVersion()))},
                                                          {ns::str("report"), ns::str(kesApplicationValueOrUnknown(text))},
                                                      }));
}

// What the platform logs for an exception nobody handled.
void kesApplicationLogException(const std::exception_ptr &exception)
{
    if (!exception) return;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &caught) {
        int status = 0;
        const std::type_info *type = abi::__cxa_current_exception_type();
        std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type ? type->name() : "", nullptr, nullptr, &status), std::free);
        KesLog("*** Uncaught exception %@: %@", QString::fromUtf8(status == 0 && name ? name.get() : (type ? type->name() : "?")), QString::fromUtf8(caught.what()));
    } catch (...) {
        KesLog("*** Uncaught exception of a type that is not a std::exception");
    }
}

} // namespace

bool KesApplication::initializeCrashReporting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_applicationCrashReporter = new KesCrashReporter(KesCrashReporterConfig{KesCrashSignalHandlerType::BSD, KesCrashSymbolicationStrategy::All, {}});
    });
    KesCrashReporter &reporter = *g_applicationCrashReporter;
    if (reporter.hasPendingCrashReport()) kesApplicationSendPendingCrashReport(reporter);
    // Always, so that a report that cannot be read is not tried again.
    reporter.purgePendingCrashReport();
    if (!reporter.enableCrashReporter()) {
        KesLog("Warning: Could not enable crash reporter.");
        return false;
    }
    return true;
}

void KesApplication::reportException(std::exception_ptr exception)
{
    if (g_applicationCrashReporter) {
        if (const KesUncaughtExceptionHandler handler = KesGetUncaughtExceptionHandler()) handler(exception);
    }
    kesApplicationLogException(exception);
}

KesCrashReporter *KesApplication::crashReporter() { return g_applicationCrashReporter; }
