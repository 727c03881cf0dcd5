#pragma once
// Presses on controls without a window system's input: the manual clock,
// the pointer and modifiers held now, and a script of the drag loop's
// events, installed for one test; and a target that records the actions.

#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/KesPlatformControl.h"
#include "platform/ui/KesScriptedEventSource.h"

#include "KesTestWidgetApplication.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>
#include <optional>

class KesRecordingTarget final : public KesActionTarget {
public:
    void performAction(const QString &action, KesPlatformControl *sender) override
    {
        actions.push_back(action);
        senders.push_back(sender);
    }
    std::vector<QString> actions;
    std::vector<KesPlatformControl *> senders;
};

class KesControlsEventTest : public ::testing::Test {
protected:
    // Before the suites' own widgets are made.
    KesControlsEventTest() { KesTestWidgetApplication(); }
    void SetUp() override
    {
        KesRunLoop::main().reset();
        KesRunLoop::main().setClock(clock);
        installedInput.emplace(input);
        installedSource.emplace(source);
    }
    void TearDown() override
    {
        installedSource.reset();
        installedInput.reset();
        KesRunLoop::main().reset();
        releaseHeldModifiers();
    }
    // A key press sent to a widget (not coming from the window system) sets
    // the application's modifier state to its own modifiers, and no release
    // clears it: a Shift-Tab sent by a test would leave Shift held for every
    // later test of the process (a table reading it then selects a range, not
    // the row). A press without modifiers puts the state back.
    static void releaseHeldModifiers()
    {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier) return;
        QWidget sink;
        sink.winId();
        QKeyEvent none(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(&sink, &none);
    }
    // An event at a point of the view, with the modifiers.
    static KesPlatformEvent eventAt(KesPlatformEventType type, const KesPlatformView &view, cg::Point point, std::uint64_t flags = 0)
    {
        KesPlatformEvent event;
        event.type = type;
        event.locationOnScreen = view.convertPointToScreen(point);
        event.modifierFlags = flags;
        return event;
    }
    // Queues a drag to the point, due 0.05 s after the event before. The
    // modifiers held are the input state's (set them before the press).
    void dragTo(const KesPlatformView &view, cg::Point point) { script(eventAt(KesPlatformEventType_LeftMouseDragged, view, point)); }
    void releaseAt(const KesPlatformView &view, cg::Point point) { script(eventAt(KesPlatformEventType_LeftMouseUp, view, point)); }
    // Presses the control at the point and plays the queued script to the release.
    void pressAt(KesPlatformControl &control, cg::Point point) { control.mouseDown(eventAt(KesPlatformEventType_LeftMouseDown, control, point)); }

    const double start = 1000.0;
    std::shared_ptr<KesManualTimeSource> clock = std::make_shared<KesManualTimeSource>(start);
    std::shared_ptr<KesManualInputState> input = std::make_shared<KesManualInputState>();
    std::shared_ptr<KesScriptedEventSource> source = std::make_shared<KesScriptedEventSource>(input);
    std::shared_ptr<KesRecordingTarget> target = std::make_shared<KesRecordingTarget>();

    // Queues any event, due 0.05 s after the event before.
    void script(const KesPlatformEvent &event)
    {
        m_due += 0.05;
        source->addEvent(start + m_due, event);
    }

private:
    double m_due = 0;
    std::optional<KesInstalled<KesInputStateSource>::Override> installedInput;
    std::optional<KesInstalled<KesEventSource>::Override> installedSource;
};
