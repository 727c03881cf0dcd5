/*
 * Keeps a script sorted by time and, on a wait, moves the manual clock on, takes the due events
 * off the script, posts them and turns the main run loop once. The events are posted before that
 * turn, so timers firing in it come after them.
 */
#include "platform/ui/KesScriptedEventSource.h"

#include "platform/core/KesAssert.h"
#include "platform/ui/KesInputState.h"

#include <algorithm>
#include <cmath>

KesScriptedEventSource::KesScriptedEventSource(std::shared_ptr<KesManualInputState> pointer) : m_pointer(std::move(pointer)) {}

void KesScriptedEventSource::addEvent(double time, KesPlatformEvent event)
{
    event.timestamp = time;
    // upper_bound lands behind entries of equal time: with 1, 2, 2 in the script, a new 2 goes in
    // at index 3.
    const auto at = std::upper_bound(m_script.begin(), m_script.end(), time, [](double t, const Scripted &s) { return t < s.time; });
    m_script.insert(at, {time, std::move(event)});
}

void KesScriptedEventSource::waitForEvents(KesPlatformEventMask mask)
{
    ++m_waits;
    KesRunLoop &loop = KesRunLoop::main();
    auto clock = std::dynamic_pointer_cast<KesManualTimeSource>(loop.clock());
    KES_ASSERT(clock != nullptr, "A scripted event source runs on a manual clock.");
    const double nextEvent = m_script.empty() ? INFINITY : m_script.front().time;
    const double next = std::min(nextEvent, loop.nextTimerFireDate());
    if (!std::isfinite(next)) {
        // Only queued blocks may still post something.
        const bool ran = loop.runOnce();
        KES_ASSERT(ran, "The event script has no further event matching the mask 0x%llx.",
                   static_cast<unsigned long long>(mask));
        return;
    }
    // The clock is not set back: an event due at 1 when the clock stands at 3 is delivered at 3,
    // still stamped 1.
    if (next > clock->now()) clock->setNow(next);
    std::size_t due = 0;
    while (due < m_script.size() && m_script[due].time <= clock->now()) ++due;
    std::vector<Scripted> arriving(m_script.begin(), m_script.begin() + static_cast<std::ptrdiff_t>(due));
    m_script.erase(m_script.begin(), m_script.begin() + static_cast<std::ptrdiff_t>(due));
    for (const Scripted &s : arriving) {
        // Periodic events leave the pointer where the last other event put it.
        if (m_pointer && s.event.type != KesPlatformEventType_Periodic) m_pointer->setPointerLocation(s.event.locationOnScreen);
        postEvent(s.event);
    }
    loop.runOnce();
}
