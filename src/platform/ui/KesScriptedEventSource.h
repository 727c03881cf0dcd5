#pragma once
// An event source for headless tests: it plays a script of events, each due
// at a time of the main run loop's clock, which must be a
// KesManualTimeSource. A wait moves the clock forward to the next due event
// or to the next timer that may fire in the current run-loop mode (the
// event-tracking mode during a wait), whichever comes first, and turns the
// run loop once, so timers, periodic events and queued blocks behave as in a
// real drag without anyone sleeping. A wait that nothing can end is a
// failure of the test's script.

#include "platform/ui/KesEventSource.h"

#include <vector>

class KesManualInputState;

class KesScriptedEventSource final : public KesEventSource {
public:
    // With an input state, the pointer follows the events the script delivers.
    explicit KesScriptedEventSource(std::shared_ptr<KesManualInputState> pointer = nullptr);

    // Adds an event due at `time`; its time stamp becomes `time`. Events due
    // at one time arrive in the order they were added.
    void addEvent(double time, KesPlatformEvent event);
    std::size_t scriptedEventCount() const { return m_script.size(); }
    // How many times a caller waited.
    int waitCount() const { return m_waits; }

protected:
    void waitForEvents(KesPlatformEventMask mask) override;

private:
    struct Scripted {
        double time;
        KesPlatformEvent event;
    };
    std::vector<Scripted> m_script; // in order of time
    std::shared_ptr<KesManualInputState> m_pointer;
    int m_waits = 0;
};
