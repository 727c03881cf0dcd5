#pragma once
// The application object: the QApplication of the process and the first
// stop of the action road after the windows ("terminate:"). Beside it, its
// process-wide hooks: crash reporting at start-up, the reporting of
// exceptions the event loop did not handle, and the responder-chain
// diagnostic. The hooks are class functions, usable before (and without)
// the application object.

#include "platform/ui/KesActionRoad.h"

#include <QtWidgets/QApplication>
#include <exception>
#include <functional>

class KesCrashReporter;

class KesApplication final : public QApplication, public KesActionTarget {
public:
    // The application name and its place on the road (the delegate and the
    // document controller join through setApplicationTargets).
    KesApplication(int &argc, char **argv);
    ~KesApplication() override;

    // "terminate:": the termination handler when one is set (the review of
    // unsaved documents, which ends with terminateNow), else terminateNow.
    void terminate(QObject *sender);
    void setTerminationHandler(std::function<void()> handler) { m_terminationHandler = std::move(handler); }
    // Ends the event loop; before the loop has started it marks the
    // application as terminated, so the launch stops.
    void terminateNow();
    bool isTerminated() const { return m_terminated; }

    // Events reach their receivers as QApplication delivers them; an
    // exception escaping a handler is reported, then ends the process.
    bool notify(QObject *receiver, QEvent *event) override;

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

    // ---- the responder-chain diagnostic (nothing starts it)
    // Replaces the activity log's "NSResponders" category with one numbered
    // entry per responder: the key window's chain, the main window's when it
    // is another, the current document when it is not the main window's
    // controller (injected), the application, its delegate (injected) and
    // the document controller (injected). Runs again 3.0 s later on the main
    // run loop, and so on.
    static void logFullResponderChain();
    // The focus widget and its ancestors below the window (when the focus is
    // not the window itself), the window, its controller.
    static void logResponderChainOfWindow(QWidget *window, qint64 *index);
    // One entry: the index as "  %li" padded with blanks to five characters,
    // "  " more for an injected responder, then its description. An empty
    // description (no responder) adds nothing and keeps the index.
    static void logResponder(const QString &description, qint64 *index, bool isInjected);
    // Descriptions of responders: "<QLineEdit: 0x…>", with the object's
    // name when it has one; empty for nullptr.
    static QString describeResponder(const QObject *responder);
    static QString describeResponder(const KesActionTarget *responder);

private:
    bool m_terminated = false;
    std::function<void()> m_terminationHandler;
};
