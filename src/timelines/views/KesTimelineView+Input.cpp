// The timeline view's input: Qt's events converted to the platform's, then
// streams to the controller, Space panning and playback, hover, the wheel
// and pinches to the camera, and the autoscroll of a drag.
#include "timelines/views/KesTimelineView.h"

#include "timelines/views/KesTimelineViewPrivate.h"

#include "controls/containers/KesScrollView.h"
#include "editor/KesGizmoUtilities.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStream.h"
#include "model/KesModelSettings.h"
#include "platform/ui/KesEventSource.h"
#include "platform/ui/KesInputConverter.h"
#include "platform/ui/KesInputState.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "timelines/controllers/KesAnimationTimelineController.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>

namespace {
// In seconds. These events keep arriving while the pointer rests during a press, and autoscroll()
// accepts them, so the rows can go on scrolling without any movement.
constexpr double kPeriodicEventPeriod = 1.0 / 30;
// How far one autoscroll step moves the rows.
constexpr int kAutoscrollStep = 10;
} // namespace

// Hit-tests in model coordinates, and only against those gizmos that are pointer targets.
KesPointerTargetPtr KesTimelineView::gizmoAtPoint(cg::Point viewPoint) const
{
    const KesPoint3D model = modelPointForViewPoint({viewPoint.x, viewPoint.y, 0});
    std::vector<KesPointerTargetPtr> targets;
    for (const KesInterfacePtr &gizmo : d->gizmos)
        if (auto target = std::dynamic_pointer_cast<const KesPointerTarget>(gizmo)) targets.push_back(std::move(target));
    return KesGizmoUtilities::gizmoAtPoint(model, targets, this, d->context.get());
}

// Builds the stream that the controller processes. The context is brought up to date first,
// because the hit test reads the view's gizmos and context. The pointer's place is taken on screen
// and mapped back into this view, so it does not depend on which widget the event came from.
KesSystemEventStreamPtr KesTimelineView::eventStreamWithNSEvent(const KesPlatformEvent &event)
{
    if (const auto controller = d->controller.lock()) controller->ensureTimelineContextIsUpToDate();
    // The window may have moved since the last camera move.
    syncTransformer();
    const KesMutableSystemEventPtr systemEvent = KesSystemEvent::eventWithNSEvent(event, d->port, d->transformer);
    const cg::Point screen = KesMouseLocationOnScreen(event);
    const cg::Point local = pointFromQtPoint(mapFromGlobal(QPointF(screen.x, screen.y)));
    systemEvent->setGizmo(gizmoAtPoint(local));
    return KesSystemEventStream::eventStreamWithCurrentEvent(systemEvent, d->transformer, d->port);
}

namespace {
// Holds the controller for the length of the call; once it is gone, the stream is dropped.
void sendToController(const std::weak_ptr<KesAnimationTimelineController> &weak, const KesSystemEventStreamPtr &stream)
{
    if (const auto controller = weak.lock()) controller->processEventStream(stream);
}
} // namespace

// With Space down, the press pans the camera and never reaches the controller. Otherwise the
// controller works through the whole press inside this call, taking the drags and the release from
// the stream, so the code after it runs when the press is over.
void KesTimelineView::mouseDown(const KesPlatformEvent &event)
{
    if (d->window->isSpacePressed()) {
        if (d->camera) {
            const std::int64_t endedWithSpace = d->camera->panWithEvent(event);
            // A result of 1 clears the Space state; with any other result it stays set and the
            // next press pans again.
            d->window->setIsSpacePressed(endedWithSpace != 1);
        }
        // Tells keyUp() that Space served for panning, so that letting it go does not toggle
        // playback.
        d->didPanWhileSpaceWasPressed = true;
        return;
    }
    const auto controller = d->controller.lock();
    const bool wasPlaying = controller && controller->isPlaying();
    // Playback rests during the press and resumes afterwards only if it was running before.
    if (wasPlaying) controller->setIsPlaying(false);
    const KesEventSourcePtr source = KesInstalled<KesEventSource>::current();
    if (source) source->startPeriodicEvents(0, kPeriodicEventPeriod);
    sendToController(d->controller, eventStreamWithNSEvent(event));
    if (source) source->stopPeriodicEvents();
    // Asks for the controller anew, so playback resumes on the one the view has after the press.
    if (wasPlaying)
        if (const auto again = d->controller.lock()) again->setIsPlaying(true);
}

void KesTimelineView::mouseMoved(const KesPlatformEvent &event)
{
    if (!d->window->isSpacePressed()) processMouseMoveActionsForEvent(event);
}

void KesTimelineView::mouseExited(const KesPlatformEvent &event)
{
    // The windowActive function, when set, stands in for Qt's own answer.
    const bool active = d->windowActive ? d->windowActive() : isActiveWindow();
    if (active) sendToController(d->controller, eventStreamWithNSEvent(event));
}

// Refreshes the hover state. The wheel and pinch handlers call it too, since they can move the
// content under a resting pointer; their events are copied, turned into mouse moves and given the
// pointer's present place.
void KesTimelineView::processMouseMoveActionsForEvent(const KesPlatformEvent &event)
{
    KesPlatformEvent moved = event;
    if (moved.type != KesPlatformEventType_MouseMoved) {
        moved.type = KesPlatformEventType_MouseMoved;
        moved.locationOnScreen = KesInputState::pointerLocation();
    }
    sendToController(d->controller, eventStreamWithNSEvent(moved));
}

void KesTimelineView::keyDown(const KesPlatformEvent &event)
{
    if (KesEventIsKeyPressOfSingleCharacter(event, u' ')) {
        // Only the first press of Space resets the flag. Key repeats arrive with Space already
        // down, and resetting it then would forget a pan and make the release toggle playback.
        if (!d->window->isSpacePressed()) d->didPanWhileSpaceWasPressed = false;
        d->window->setIsSpacePressed(true);
        return;
    }
    if (KesEventIsKeyPressOfLetter(event)) {
        KesPlatformView::keyDown(event); // on to the parent, as to the platform's next responder
        return;
    }
    sendToController(d->controller, eventStreamWithNSEvent(event));
}

void KesTimelineView::keyUp(const KesPlatformEvent &event)
{
    if (KesEventIsKeyPressOfLetter(event)) {
        KesPlatformView::keyUp(event);
        return;
    }
    if (KesEventIsKeyPressOfSingleCharacter(event, u' ')) {
        d->window->setIsSpacePressed(false);
        // Without settings the mode counts as normal, in which Space does not start playback.
        const long mode = d->context && d->context->settings() ? d->context->settings()->uiMode() : KesUIMode_Normal;
        if (!d->didPanWhileSpaceWasPressed && (mode == KesUIMode_Animation || mode == KesUIMode_Transition))
            if (const auto controller = d->controller.lock()) controller->setIsPlaying(!controller->isPlaying());
        return;
    }
    sendToController(d->controller, eventStreamWithNSEvent(event));
}

void KesTimelineView::flagsChanged(const KesPlatformEvent &event)
{
    if (d->camera) d->camera->flagsChanged(event);
}

void KesTimelineView::scrollWheel(const KesPlatformEvent &event)
{
    // An enclosing scroll view takes the wheel in place of the camera, which gets it directly only
    // when there is none.
    if (KesScrollView *scrollView = KesTimelineEnclosingScrollView(this)) scrollView->scrollWheel(event);
    else if (d->camera) d->camera->scrollWheel(event);
    processMouseMoveActionsForEvent(event);
}

void KesTimelineView::magnifyWithEvent(const KesPlatformEvent &event)
{
    if (d->camera) d->camera->magnifyWithEvent(event);
    processMouseMoveActionsForEvent(event);
}

void KesTimelineView::autoscroll(const KesPlatformEvent &event)
{
    // Moves and other events never scroll the rows; only a left drag or a periodic event does.
    if (event.type != KesPlatformEventType_LeftMouseDragged && event.type != KesPlatformEventType_Periodic) return;
    KesScrollView *scrollView = KesTimelineEnclosingScrollView(this);
    if (!scrollView) return;
    const cg::Point screen = KesMouseLocationOnScreen(event);
    const QPoint inViewport = scrollView->viewport()->mapFromGlobal(QPointF(screen.x, screen.y)).toPoint();
    QScrollBar *bar = scrollView->verticalScrollBar();
    // Each event moves the rows by one step while the pointer is above or below the viewport, so
    // periodic events alone give up to 30 × 10 = 300 points a second. The scroll bar keeps the
    // value within its range.
    if (inViewport.y() < 0) bar->setValue(bar->value() - kAutoscrollStep);
    else if (inViewport.y() > scrollView->viewport()->height()) bar->setValue(bar->value() + kAutoscrollStep);
}

// ---- Qt's events

void KesTimelineView::mousePressEvent(QMouseEvent *event)
{
    // Taken before the button is checked, so a right click focuses the timeline as well, although
    // it is then passed on.
    setFocus(Qt::MouseFocusReason);
    const KesPlatformEvent converted = KesInputConverter::shared().convertMouse(event);
    if (converted.type != KesPlatformEventType_LeftMouseDown) {
        event->ignore(); // right clicks are not the timeline's
        return;
    }
    event->accept();
    mouseDown(converted);
    // Has to come after mouseDown(), when the press has finished taking events from the source;
    // what is still pending there is then delivered.
    if (const KesEventSourcePtr source = KesInstalled<KesEventSource>::current()) source->redeliverPendingEvents();
}

// Qt reports a second press in time as a double click; the converter counts it.
void KesTimelineView::mouseDoubleClickEvent(QMouseEvent *event) { mousePressEvent(event); }

// The command of the press pulled its release from the stream.
void KesTimelineView::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void KesTimelineView::mouseMovedInArea(const KesPlatformEvent &event, int) { mouseMoved(event); }

void KesTimelineView::mouseExited(const KesPlatformEvent &event, int) { mouseExited(event); }

void KesTimelineView::wheelEvent(QWheelEvent *event)
{
    scrollWheel(KesInputConverter::shared().convertWheel(event));
    event->accept();
}

bool KesTimelineView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // Gestures that do not convert to a pinch fall through to the base class.
        if (const std::optional<KesPlatformEvent> magnify = KesInputConverter::shared().convertNativeGesture(gesture)) {
            magnifyWithEvent(*magnify);
            event->accept();
            return true;
        }
    }
    return KesPlatformView::event(event);
}
