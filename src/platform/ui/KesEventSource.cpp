/*
 * Keeps input events in one queue and gives a tracking loop the first that matches its mask. A
 * call searches the queue, and while nothing matches it waits through the subclass's waitForEvents
 * and searches again. Posting adds to the end and then signals the subclass, so that its wait can
 * end. Periodic ticks come from a run-loop timer and enter by the same path. Events left over go
 * back through the redelivery function stored with them.
 */
#include "platform/ui/KesEventSource.h"

#include "platform/core/KesAssert.h"
#include "platform/ui/KesApplicationEventSource.h"

#include <algorithm>

namespace {

bool kesEventSourceIsPointerMove(KesPlatformEventType type)
{
    switch (type) {
    case KesPlatformEventType_MouseMoved:
    case KesPlatformEventType_LeftMouseDragged:
    case KesPlatformEventType_RightMouseDragged:
    case KesPlatformEventType_OtherMouseDragged: return true;
    default: return false;
    }
}

} // namespace

KesEventSource::~KesEventSource()
{
    // The timer's callback holds a plain pointer to this source, so it must not fire after the
    // source is gone.
    if (m_periodicTimer) m_periodicTimer->invalidate();
}

KesEventSourcePtr KesEventSource::builtIn() { return std::make_shared<KesApplicationEventSource>(); }

KesPlatformEvent KesEventSource::nextEventMatchingMask(KesPlatformEventMask mask)
{
    KES_ASSERT(KesIsMainThread(), "Events are tracked on the main thread only.");
    KesRunLoopModeScope tracking(KesRunLoopMode::EventTracking);
    for (;;) {
        auto found = std::find_if(m_queue.begin(), m_queue.end(),
                                  [&](const Pending &p) { return (KesPlatformEventMaskFromType(p.event.type) & mask) != 0; });
        // Each erase drops the older move and leaves found on the next one. With moves A, B, a key
        // press and move C queued, a mask for moves returns B, and C stays behind the key press.
        if (found != m_queue.end() && m_coalescesPointerMoves && kesEventSourceIsPointerMove(found->event.type)) {
            // Only the moves right behind it: whatever lies between keeps its place and order.
            for (auto next = std::next(found); next != m_queue.end() && next->event.type == found->event.type
                                               && next->event.modifierFlags == found->event.modifierFlags
                                               && next->event.buttonNumber == found->event.buttonNumber
                                               && next->event.subtype == found->event.subtype;
                 next = std::next(found))
                found = m_queue.erase(found);
        }
        if (found != m_queue.end()) {
            KesPlatformEvent event = found->event;
            m_queue.erase(found);
            return event;
        }
        // A wait may end with an event outside the mask, or with none, hence the new search.
        waitForEvents(mask);
    }
}

void KesEventSource::postEvent(const KesPlatformEvent &event, std::function<void()> redeliver)
{
    m_queue.push_back({event, std::move(redeliver)});
    eventWasPosted();
}

void KesEventSource::replaceLastRedelivery(std::function<void()> redeliver)
{
    if (!m_queue.empty()) m_queue.back().redeliver = std::move(redeliver);
}

void KesEventSource::startPeriodicEvents(double delay, double period)
{
    // Starting again replaces the old timer and drops its waiting tick.
    stopPeriodicEvents();
    m_periodicTimer = KesRunLoopTimer::timer(period, true, [this](KesRunLoopTimer &) {
        const bool waiting = std::any_of(m_queue.begin(), m_queue.end(),
                                         [](const Pending &p) { return p.event.type == KesPlatformEventType_Periodic; });
        // A slow loop finds one tick waiting, not one for each period it missed.
        if (waiting) return;
        KesPlatformEvent periodic;
        periodic.type = KesPlatformEventType_Periodic;
        periodic.timestamp = KesRunLoop::main().now();
        // Posted without a redelivery function, so redeliverPendingEvents simply drops it.
        postEvent(periodic);
    });
    m_periodicTimer->setFireDate(KesRunLoop::main().now() + std::max(0.0, delay));
    KesRunLoop::main().addTimer(m_periodicTimer, KesRunLoopCommonModes);
}

void KesEventSource::stopPeriodicEvents()
{
    if (!m_periodicTimer) return;
    m_periodicTimer->invalidate();
    m_periodicTimer = nullptr;
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [](const Pending &p) { return p.event.type == KesPlatformEventType_Periodic; }),
                  m_queue.end());
}

void KesEventSource::redeliverPendingEvents()
{
    std::deque<Pending> pending;
    // The queue is emptied first: a redelivery may post new events, which then join the fresh
    // queue and leave this iteration undisturbed.
    pending.swap(m_queue);
    for (Pending &p : pending)
        if (p.redeliver) p.redeliver();
}
