#pragma once
// The main run loop: one process-wide current mode, timers that fire only in
// the modes they were scheduled for, and queued invocations ("perform on the
// main thread") that never run inside the call that queues them.
//
// Modes: drag-tracking loops run in the event-tracking mode and modal dialogs
// in the modal-panel mode (with KesRunLoopModeScope); everything else runs in
// the default mode. A timer scheduled for the default mode defers while
// another mode runs and fires as soon as the default mode is back. The common
// modes are all three.
//
// The loop is driven by Qt's event loop of the main thread when a
// QCoreApplication exists; tests may drive it by hand with runOnce() and
// install a KesManualTimeSource, so that timers fire without waiting.

#include "platform/runloop/KesTimeSource.h"

#include <QtCore/QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

enum class KesRunLoopMode : unsigned {
    Default = 1u << 0,
    EventTracking = 1u << 1,
    ModalPanel = 1u << 2,
};

// A set of modes.
using KesRunLoopModes = unsigned;
inline constexpr KesRunLoopModes KesRunLoopModesOf(KesRunLoopMode m) { return static_cast<unsigned>(m); }
inline constexpr KesRunLoopModes operator|(KesRunLoopMode a, KesRunLoopMode b) { return static_cast<unsigned>(a) | static_cast<unsigned>(b); }
inline constexpr KesRunLoopModes operator|(KesRunLoopModes a, KesRunLoopMode b) { return a | static_cast<unsigned>(b); }
inline constexpr KesRunLoopModes KesRunLoopDefaultMode = static_cast<unsigned>(KesRunLoopMode::Default);
inline constexpr KesRunLoopModes KesRunLoopCommonModes =
    KesRunLoopMode::Default | KesRunLoopMode::EventTracking | KesRunLoopMode::ModalPanel;

QString KesRunLoopModeName(KesRunLoopMode mode);

// Whether the caller runs on the main thread (the thread that started the process).
bool KesIsMainThread();

class KesRunLoop;
class KesRunLoopTimer;
using KesRunLoopTimerPtr = std::shared_ptr<KesRunLoopTimer>;

// A platform timer. Once added to the run loop, the loop holds it until it
// is invalidated (a one-shot timer invalidates itself after firing).
class KesRunLoopTimer : public std::enable_shared_from_this<KesRunLoopTimer> {
public:
    using Callback = std::function<void(KesRunLoopTimer &)>;

    // The first fire date is now + interval on the main loop's clock.
    static KesRunLoopTimerPtr timer(double interval, bool repeats, Callback callback);

    double interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    double fireDate() const;
    void setFireDate(double date);
    double tolerance() const { return m_tolerance; }
    void setTolerance(double tolerance) { m_tolerance = tolerance; }
    // The object given at creation, handed to whoever the timer calls.
    const std::shared_ptr<const class KesObject> &userInfo() const { return m_userInfo; }
    void setUserInfo(std::shared_ptr<const class KesObject> userInfo) { m_userInfo = std::move(userInfo); }
    bool isValid() const;
    // Stops the timer for good and releases its callback (and what the callback holds).
    void invalidate();
    // Fires now, whatever the date and mode; a one-shot timer is invalidated.
    void fire();

    KesRunLoopTimer(double interval, bool repeats, Callback callback, double fireDate);

private:
    friend class KesRunLoop;
    double m_interval;
    bool m_repeats;
    double m_tolerance = 0;
    std::shared_ptr<const class KesObject> m_userInfo;
    mutable std::mutex m_mutex;
    Callback m_callback;
    double m_fireDate;
    bool m_valid = true;
    KesRunLoopModes m_modes = 0;
};

class KesRunLoopDriver;

class KesRunLoop {
public:
    // The main thread's loop.
    static KesRunLoop &main();

    KesRunLoopMode currentMode() const;
    // Answers the mode that was current.
    KesRunLoopMode setCurrentMode(KesRunLoopMode mode);

    const KesTimeSourcePtr &clock() const;
    // nullptr restores the system clock.
    void setClock(KesTimeSourcePtr clock);
    double now() const;

    // Schedules the timer in the given modes (adding it again adds modes).
    void addTimer(const KesRunLoopTimerPtr &timer, KesRunLoopModes modes);
    std::size_t timerCount() const;
    // The earliest fire date of a timer that may fire in the current mode;
    // infinity when there is none (what a wait on a manual clock moves to).
    double nextTimerFireDate() const;

    // Queues the block to run on the main thread at a later turn of the loop,
    // in any of the given modes. Safe from any thread; never runs inline.
    void performInModes(KesRunLoopModes modes, std::function<void()> block);
    void perform(std::function<void()> block) { performInModes(KesRunLoopCommonModes, std::move(block)); }
    std::size_t pendingPerformCount() const;

    // One turn of the loop in the current mode: the queued blocks allowed in
    // the mode (in order of queueing), then the due timers of the mode (in
    // order of fire date). Blocks and timers of other modes wait. Answers
    // whether anything ran.
    bool runOnce();
    // Turns until nothing more is due now (blocks queued by blocks run too).
    void runUntilIdle(int maxTurns = 1000);
    // Blocks the calling thread until a block the current mode allows is
    // queued or the seconds pass; answers whether one is queued. What a turn
    // waiting for input does where no event loop can wait for the queue.
    bool waitForQueuedBlock(double seconds);

    // Forgets every timer and queued block and restores the default mode and
    // the system clock (for tests).
    void reset();

    KesRunLoop();
    ~KesRunLoop();

    // Asks the driver for a turn (after a change of dates or modes).
    void wake();

private:
    friend class KesRunLoopDriver;
    double nextFireDate() const;

    struct Pending {
        KesRunLoopModes modes;
        std::function<void()> block;
    };

    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_queued;
    KesRunLoopMode m_mode = KesRunLoopMode::Default;
    KesTimeSourcePtr m_clock;
    std::vector<KesRunLoopTimerPtr> m_timers;
    std::vector<Pending> m_pending;
    KesRunLoopDriver *m_driver = nullptr;
};

// Runs the main loop in a mode for the scope's lifetime (a drag-tracking loop
// or a modal panel), restoring the previous mode afterwards.
class KesRunLoopModeScope {
public:
    explicit KesRunLoopModeScope(KesRunLoopMode mode) : m_previous(KesRunLoop::main().setCurrentMode(mode)) {}
    ~KesRunLoopModeScope() { KesRunLoop::main().setCurrentMode(m_previous); }
    KesRunLoopModeScope(const KesRunLoopModeScope &) = delete;
    KesRunLoopModeScope &operator=(const KesRunLoopModeScope &) = delete;

private:
    KesRunLoopMode m_previous;
};
