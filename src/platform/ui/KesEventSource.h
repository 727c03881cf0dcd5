#pragma once
// The application's queue of input events as a drag-tracking loop sees it:
// the caller asks for the next event matching a mask and is blocked, the run
// loop turning in its event-tracking mode, until one arrives; events that do
// not match stay queued, in order, for a later call. Periodic events, once
// started, are synthesised into the queue at their period (one at most is
// waiting at any time, as on the platform).
//
// The event streams read the source installed through
// KesInstalled<KesEventSource>. The built-in one, the application's
// (KesApplicationEventSource), waits in a nested Qt event loop; headless
// tests install a KesScriptedEventSource that plays a script of timed events
// on a manual clock.

#include "platform/core/KesInstalled.h"
#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesPlatformEvent.h"

#include <deque>
#include <functional>
#include <memory>

class KesEventSource;
using KesEventSourcePtr = std::shared_ptr<KesEventSource>;

// The period the canvas asks for while it tracks a press or a key.
inline constexpr double KesPeriodicEventPeriod = 1.0 / 30.0;

class KesEventSource {
public:
    virtual ~KesEventSource();

    // The application's source.
    static KesEventSourcePtr builtIn();

    // Waits, without a time limit and in the event-tracking run-loop mode,
    // for the first queued event whose type is in the mask, and removes it
    // from the queue.
    KesPlatformEvent nextEventMatchingMask(KesPlatformEventMask mask);

    // Queues an event (at the end of the queue). `redeliver`, when given,
    // hands the event back to the window system if no caller takes it
    // before redeliverPendingEvents.
    void postEvent(const KesPlatformEvent &event, std::function<void()> redeliver = nullptr);
    std::size_t pendingEventCount() const { return m_queue.size(); }

    // Whether a pointer move taken stands for the moves of its kind (with
    // the same modifier flags) queued right behind it, as the platform
    // coalesces the moves a busy loop has not read yet: the newest is
    // answered and the others are dropped, so a drag that fell behind
    // shows the newest place with its next step instead of every place
    // in between. Off unless set; the application's source sets it.
    bool coalescesPointerMoves() const { return m_coalescesPointerMoves; }
    void setCoalescesPointerMoves(bool coalesces) { m_coalescesPointerMoves = coalesces; }

    // Periodic events every `period` seconds after a first `delay`, stamped
    // with the clock; stopping removes a waiting periodic event too.
    void startPeriodicEvents(double delay, double period = KesPeriodicEventPeriod);
    void stopPeriodicEvents();
    bool periodicEventsStarted() const { return m_periodicTimer != nullptr; }

    // Hands the events nobody took back to the window system (or drops them
    // when they cannot go back), leaving the queue empty. Views call it when
    // they have processed a stream.
    void redeliverPendingEvents();

protected:
    KesEventSource() = default;
    // Blocks until something may have been queued (the run loop turns meanwhile).
    virtual void waitForEvents(KesPlatformEventMask mask) = 0;
    // Called when an event was queued, so that a wait can end.
    virtual void eventWasPosted() {}
    // How the last queued event goes back to the window system, when no
    // caller takes it, from now on.
    void replaceLastRedelivery(std::function<void()> redeliver);

private:
    struct Pending {
        KesPlatformEvent event;
        std::function<void()> redeliver;
    };
    std::deque<Pending> m_queue;
    KesRunLoopTimerPtr m_periodicTimer;
    bool m_coalescesPointerMoves = false;
};
