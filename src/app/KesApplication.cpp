/*
 * Guards the process at its edges: start-up after an earlier crash, exceptions no handler caught,
 * and the orderly quit. The crash reporter is made first, an earlier report goes out as a usage
 * event and is purged, and then the reporter is enabled. From then on notify() stands between Qt
 * and the event handlers; an escaping exception goes to reportException(), and a preference
 * decides whether it travels on. Quitting passes through terminate(), which ends the loop or
 * leaves that to the installed handler. Apart from this, a diagnostic writes the responder chain
 * to the activity log.
 */
#include "app/KesApplication.h"

#include "app/KesAppDelegate.h"
#include "app/KesFirstFrameReport.h"
#include "document/KesDocument.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesActivityLogger.h"
#include "platform/defaults/KesDefaults.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/crash/KesCrashReport.h"
#include "platform/crash/KesCrashReporter.h"

#include <QtWidgets/QWidget>
#include <cxxabi.h>
#include <mutex>
#include <typeinfo>

namespace {

// Made once and kept for the life of the process: its handlers use its state.
KesCrashReporter *g_applicationCrashReporter = nullptr;

// An absent value and an empty one both become "?", so each property of the crash event carries
// some text.
QString kesApplicationValueOrUnknown(const std::optional<QString> &value)
{
    return value && !value->isEmpty() ? *value : QStringLiteral("?");
}

// Has to run before the pending report is purged, since it reads the stored data. A failure is
// logged and not passed back: the caller purges the report in either case.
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
    // Shrinks the list but never grows it: resize(1) on an empty list would add a default-made
    // image that the report never held.
    if (images.size() > 1) images.resize(1);
    report->setImages(std::move(images));
    // Built after setImages(), so the text carries the shortened image list.
    const QString text = KesCrashReportText(*report, reporter.config().symbolicationStrategy);
    // An exception outranks the signal. A report that has an exception without a name gives "?"
    // and does not fall back to the signal's name.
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
    // std::rethrow_exception() must not be given a null pointer.
    if (!exception) return;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &caught) {
        int status = 0;
        // Available only inside a handler. It gives the type that was thrown, not the base it is
        // caught as: a std::runtime_error is logged under that name.
        const std::type_info *type = abi::__cxa_current_exception_type();
        // __cxa_demangle() allocates with malloc, hence std::free as the deleter. When it fails
        // the raw type name is logged instead, and "?" when there is no type.
        std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type ? type->name() : "", nullptr, nullptr, &status), std::free);
        KesLog("*** Uncaught exception %@: %@", QString::fromUtf8(status == 0 && name ? name.get() : (type ? type->name() : "?")), QString::fromUtf8(caught.what()));
    } catch (...) {
        KesLog("*** Uncaught exception of a type that is not a std::exception");
    }
}

} // namespace

bool KesApplication::initializeCrashReporting()
{
    // Guards the making alone: a second call goes on to send, purge and enable again with the same
    // reporter.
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

// ---- the application object

KesApplication::KesApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tirra"));
    setApplicationDisplayName(QStringLiteral("Tirra"));
    // Closing the last document window is the delegate's to judge: the
    // welcome window keeps the application open, an alert does not count.
    setQuitOnLastWindowClosed(false);
    addAction(QStringLiteral("terminate:"), [this](QObject *sender) { terminate(sender); });
}

KesApplication::~KesApplication() = default;

// A handler takes over the whole decision. Nothing here calls terminateNow() after it, so a
// handler that does not get there leaves the application running.
void KesApplication::terminate(QObject *)
{
    if (m_terminationHandler)
        m_terminationHandler();
    else
        terminateNow();
}

void KesApplication::terminateNow()
{
    m_terminated = true;
    quit();
}

bool KesApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // Only UpdateRequest takes the longer way, because the first-frame report must hear of the
        // update after the receiver has handled it. When the receiver throws, the report is not
        // told.
        if (event->type() != QEvent::UpdateRequest) return QApplication::notify(receiver, event);
        const bool handled = QApplication::notify(receiver, event);
        KesFirstFrameReport::windowUpdateDone();
        return handled;
    } catch (...) {
        // Reported while it is still the current exception; the throw below then passes the same
        // one on. Without the throw, Qt is told the event was not handled.
        reportException(std::current_exception());
        // The registered default says an exception ends the process, so the
        // crash reporter records it; a user who turned it off keeps working.
        if (KesInstalled<KesDefaults>::current()->boolForKey(QStringLiteral("NSApplicationCrashOnExceptions"))) throw;
        return false;
    }
}

// ---- the responder-chain diagnostic

namespace {

const QString kesResponderCategory = QStringLiteral("NSResponders");

QString kesDemangledTypeName(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

QString kesResponderAddress(const void *pointer) { return QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(pointer), 0, 16); }

} // namespace

// className() comes from the meta-object, so a class without Q_OBJECT appears under its nearest
// base that has one.
QString KesApplication::describeResponder(const QObject *responder)
{
    if (!responder) return QString();
    const QString name = responder->objectName();
    return name.isEmpty() ? QStringLiteral("<%1: %2>").arg(QString::fromLatin1(responder->metaObject()->className()), kesResponderAddress(responder))
                          : QStringLiteral("<%1 \"%2\": %3>").arg(QString::fromLatin1(responder->metaObject()->className()), name,
                                                                  kesResponderAddress(responder));
}

// A target that is also a QObject is described as one, so its object name is shown. The address is
// then that of its QObject part, which can differ from the pointer passed in.
QString KesApplication::describeResponder(const KesActionTarget *responder)
{
    if (!responder) return QString();
    if (const auto *object = dynamic_cast<const QObject *>(responder)) return describeResponder(object);
    return QStringLiteral("<%1: %2>").arg(kesDemangledTypeName(typeid(*responder)), kesResponderAddress(responder));
}

void KesApplication::logResponder(const QString &description, qint64 *index, bool isInjected)
{
    if (description.isEmpty() || !index) return;
    // Index 7 gives "  7  " and 12 gives "  12 ". From 1000 on the text is longer than five
    // characters and stays whole, as leftJustified() does not cut.
    QString text = QString::asprintf("  %lli", static_cast<long long>(*index)).leftJustified(5, QLatin1Char(' '));
    if (isInjected) text += QStringLiteral("  ");
    text += description;
    KesActivityLogger::shared().logCategory(kesResponderCategory, text, false);
    ++*index;
}

void KesApplication::logResponderChainOfWindow(QWidget *window, qint64 *index)
{
    if (!window) return;
    QWidget *first = window->focusWidget();
    if (first && first != window) {
        // Up the parents to the window, which comes next on its own.
        for (QWidget *responder = first; responder && responder != window; responder = responder->parentWidget())
            logResponder(describeResponder(responder), index, false);
    }
    logResponder(describeResponder(window), index, false);
    // The controller is also what the platform calls the window's delegate;
    // it is listed once, as the window's controller.
    logResponder(describeResponder(KesActionRoad::windowControllerOf(window)), index, false);
}

void KesApplication::logFullResponderChain()
{
    KesActivityLogger::shared().clearCategory(kesResponderCategory);
    qint64 index = 0;
    // Null while none of the application's windows is active; the main window's chain, if there is
    // one, then starts at index 0.
    QWidget *key = QApplication::activeWindow();
    KesAppDelegate *delegate = KesAppDelegate::shared();
    // Without a delegate the key window stands in for the main one, so the test below keeps it
    // from being listed twice.
    QWidget *main = delegate ? delegate->mainWindow() : key;
    logResponderChainOfWindow(key, &index);
    if (main != key) logResponderChainOfWindow(main, &index);
    // The document is never a window's controller here, so it always joins.
    if (const KesDocumentPtr document = KesDocumentController::shared().currentDocument()) {
        const KesDocument &held = *document;
        logResponder(QStringLiteral("<%1: %2>").arg(kesDemangledTypeName(typeid(held)), kesResponderAddress(document.get())), &index, true);
    }
    logResponder(describeResponder(QCoreApplication::instance()), &index, false);
    // The delegate is both a QObject and a KesActionTarget; without the cast the call would be
    // ambiguous between the two overloads.
    if (delegate) logResponder(describeResponder(static_cast<const QObject *>(delegate)), &index, true);
    KesDocumentController &controller = KesDocumentController::shared();
    logResponder(QStringLiteral("<%1: %2>").arg(kesDemangledTypeName(typeid(controller)), kesResponderAddress(&controller)), &index, true);
    // Each run adds the timer for the next, and nothing here stops them. A second direct call
    // would start another series beside the first.
    KesRunLoop::main().addTimer(KesRunLoopTimer::timer(3.0, false, [](KesRunLoopTimer &) { logFullResponderChain(); }), KesRunLoopDefaultMode);
}
