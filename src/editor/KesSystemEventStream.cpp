/*
 * Feeds a command the events of one interaction, turning platform events into model-space events
 * as they are pulled. A wait first notifies the delegate, then runs the caller's extra work, then
 * reads the source until an event passes the drag threshold; the origin delegate sees that event
 * before it becomes the current one. Waiting changes the stream in place, while the re-targeting
 * methods leave it alone and return a new stream sharing its origin and transformer. Both
 * delegates are held weakly and may vanish between events.
 */
#include "editor/KesSystemEventStream.h"

#include "editor/KesGizmoUtilities.h"
#include "editor/KesSystemEvent.h"
#include "foundation/KesDescription.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesEventSource.h"

#include <cmath>

KesSystemEventStream::KesSystemEventStream(KesSystemEventPtr currentEvent, KesSystemEventOriginPtr origin, KesTransformerPtr transformer,
                                           const std::shared_ptr<KesSystemEventStreamDelegate> &delegate,
                                           const std::shared_ptr<KesSystemEventStreamOriginDelegate> &originDelegate)
    : m_currentEvent(std::move(currentEvent)),
      m_transformer(std::move(transformer)),
      m_origin(std::move(origin)),
      m_originDelegate(originDelegate),
      m_delegate(delegate)
{
    // The time is that of construction, not the event's own. A stream re-targeted while its
    // current event is still the press therefore starts the threshold time again.
    if (m_currentEvent && m_currentEvent->type() == KesSystemEventType_PointerDown) {
        m_lastPointerDownPosition = m_currentEvent->pointerPosition();
        m_lastPointerDownTime = KesRunLoop::main().now();
    }
}

std::shared_ptr<KesSystemEventStream> KesSystemEventStream::eventStreamWithCurrentEvent(
    KesSystemEventPtr event, KesTransformerPtr transformer, const std::shared_ptr<KesSystemEventStreamOriginDelegate> &originDelegate)
{
    // Read before the call below, since the order in which its arguments are evaluated is not
    // fixed and the event is moved there.
    KesSystemEventOriginPtr origin = event ? event->origin() : nullptr;
    return std::make_shared<KesSystemEventStream>(std::move(event), std::move(origin), std::move(transformer), nullptr, originDelegate);
}

KesSystemEventStreamPtr KesSystemEventStream::eventStreamWithDelegate(const std::shared_ptr<KesSystemEventStreamDelegate> &delegate) const
{
    return std::make_shared<KesSystemEventStream>(m_currentEvent, m_origin, m_transformer, delegate, m_originDelegate.lock());
}

KesSystemEventStreamPtr KesSystemEventStream::eventStreamUpdatedForContext(const KesContext *context) const
{
    return eventStreamUpdatedForPointerPosition(m_currentEvent ? m_currentEvent->pointerPosition() : KesPoint3D{0, 0, 0}, context);
}

KesSystemEventStreamPtr KesSystemEventStream::eventStreamUpdatedForPointerPosition(KesPoint3D position, const KesContext *context) const
{
    const KesSystemEventOriginPtr &eventOrigin = m_currentEvent ? m_currentEvent->origin() : nullptr;
    const std::vector<KesPointerTargetPtr> gizmos = eventOrigin ? eventOrigin->gizmosForContext(context) : std::vector<KesPointerTargetPtr>();
    // Works on a duplicate, because the current event may be shared with other streams. Without a
    // current event, one of type 0 stands in.
    KesMutableSystemEventPtr moved = m_currentEvent ? m_currentEvent->duplicateEvent() : KesSystemEvent::eventWithType(0, m_origin, m_transformer);
    moved->setGizmo(KesGizmoUtilities::gizmoAtPoint(position, gizmos, m_transformer.get(), context));
    moved->setPointerPosition(position);
    return std::make_shared<KesSystemEventStream>(moved, m_origin, m_transformer, m_delegate.lock(), m_originDelegate.lock());
}

KesSystemEventPtr KesSystemEventStream::nextEventMatchingMask(std::uint64_t mask) { return nextEventMatchingMask(mask, {}); }

KesSystemEventPtr KesSystemEventStream::nextEventMatchingMask(std::uint64_t mask, const std::function<void()> &whileWaiting)
{
    // The delegate comes first so that the state so far is published before whileWaiting spends
    // time on its work.
    if (auto delegate = m_delegate.lock()) delegate->eventStreamWillWaitForNextEvent(*this);
    if (whileWaiting) whileWaiting();
    const KesEventSourcePtr source = KesInstalled<KesEventSource>::current();
    const KesPlatformEventMask platformMask = NSEventMaskFromKesSystemEventMask(mask);
    KesPlatformEvent accepted;
    for (;;) {
        const KesPlatformEvent event = source->nextEventMatchingMask(platformMask);
        const KesPoint3D position = KesSystemEvent::modelPointForScreenPoint(KesMouseLocationOnScreen(event), m_transformer.get());
        if (event.type == KesPlatformEventType_LeftMouseDown) {
            // Each new press restarts the threshold, so later drags are measured from it.
            m_lastPointerDownPosition = position;
            m_lastPointerDownTime = KesRunLoop::main().now();
        } else if (event.type == KesPlatformEventType_LeftMouseDragged) {
            const double now = KesRunLoop::main().now();
            const double distance = KesPoint3DDistance(m_lastPointerDownPosition, position);
            // A distance that is not a number counts as beyond the threshold.
            const bool near = !std::isnan(distance) && distance <= dragThresholdDistance;
            // Both limits must hold for a drag to be dropped. A move of 1.5 units after 0.1 s is
            // skipped; 2.5 units after 0.1 s or 1.5 units after 0.3 s gets through. Exactly 2
            // units still counts as near. A skipped drag reaches neither the origin delegate nor
            // the caller.
            if (near && now - m_lastPointerDownTime < dragThresholdTime) continue;
        }
        accepted = event;
        break;
    }
    // Called while currentEvent() is still the previous event. The accepted event is converted
    // only afterwards, so if the delegate scrolls and the transformer changes, the new position
    // follows.
    if (auto originDelegate = m_originDelegate.lock()) originDelegate->eventStream(*this, accepted);
    // Taken over without a new hit test, so a drag keeps its handle even when the pointer leaves
    // it, and an interaction begun without one stays without.
    const KesPointerTargetPtr gizmo = m_currentEvent ? m_currentEvent->gizmo() : nullptr;
    KesMutableSystemEventPtr next = KesSystemEvent::eventWithNSEvent(accepted, m_origin, m_transformer);
    next->setGizmo(gizmo);
    m_currentEvent = next;
    return m_currentEvent;
}

QString KesEventStreamDescription(const KesSystemEventStreamProtocol *stream)
{
    // The stream itself must not be null; only its event may be.
    const KesSystemEventPtr event = stream->currentEvent();
    if (!event) return QStringLiteral("<event?>");
    return KesDescription::descriptionOfObject(stream, {event}, true);
}

QString KesSystemEventStream::description() const { return KesEventStreamDescription(this); }
