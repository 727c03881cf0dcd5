/*
 * Runs queued blocks and timers on the main thread, each only while the loop's current mode is
 * among its modes. Adding either one stores it under the loop's mutex and wakes the driver, which
 * posts a turn to Qt's event loop. A turn runs the eligible blocks, then the due timers, then arms
 * a Qt timer for the next fire date if the clock is real time; with another clock, a timer waits
 * until something else causes a turn. The loop's mutex is taken before a timer's, never the other
 * way round, and callbacks run with neither held.
 */
#include "platform/runloop/KesRunLoop.h"

#include "platform/core/KesAssert.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {
// Static initialisation runs on the thread that starts the process.
const std::thread::id kesMainThreadID = std::this_thread::get_id();
} // namespace

bool KesIsMainThread() { return std::this_thread::get_id() == kesMainThreadID; }

QString KesRunLoopModeName(KesRunLoopMode mode)
{
    switch (mode) {
    case KesRunLoopMode::Default: return QStringLiteral("kCFRunLoopDefaultMode");
    case KesRunLoopMode::EventTracking: return QStringLiteral("NSEventTrackingRunLoopMode");
    case KesRunLoopMode::ModalPanel: return QStringLiteral("NSModalPanelRunLoopMode");
    }
    KES_FAIL_ENUM("mode", "KesRunLoopMode", static_cast<long>(mode));
}

// ---------------------------------------------------------------- timers

KesRunLoopTimer::KesRunLoopTimer(double interval, bool repeats, Callback callback, double fireDate)
    : m_interval(interval), m_repeats(repeats), m_callback(std::move(callback)), m_fireDate(fireDate)
{
}

KesRunLoopTimerPtr KesRunLoopTimer::timer(double interval, bool repeats, Callback callback)
{
    // As on the platform, a non-positive interval becomes a tenth of a millisecond.
    const double effective = interval > 0 ? interval : 0.0001;
    // The fire date is fixed here, but nothing fires until the timer is given to addTimer().
    return std::make_shared<KesRunLoopTimer>(effective, repeats, std::move(callback), KesRunLoop::main().now() + effective);
}

double KesRunLoopTimer::fireDate() const
{
    std::lock_guard lock(m_mutex);
    return m_fireDate;
}

void KesRunLoopTimer::setFireDate(double date)
{
    {
        std::lock_guard lock(m_mutex);
        m_fireDate = date;
    }
    // Woken after the timer's lock is released, because wake() takes the loop's mutex and the loop
    // locks timers while holding it. The turn re-arms the Qt timer for the new date.
    KesRunLoop::main().wake();
}

bool KesRunLoopTimer::isValid() const
{
    std::lock_guard lock(m_mutex);
    return m_valid;
}

void KesRunLoopTimer::invalidate()
{
    // Takes over the callback so that whatever it captured is destroyed unlocked; a destructor
    // that asks this timer something would otherwise block on m_mutex.
    Callback released;
    {
        std::lock_guard lock(m_mutex);
        m_valid = false;
        released = std::move(m_callback);
        m_callback = nullptr;
    }
    // `released` goes out of scope here, outside the lock.
}

void KesRunLoopTimer::fire()
{
    Callback callback;
    {
        std::lock_guard lock(m_mutex);
        if (!m_valid) return;
        // Copied rather than moved: a repeating timer needs it again, and a callback that
        // invalidates its own timer must not destroy the function being run.
        callback = m_callback;
    }
    // The callback may drop the last outside reference to the timer, which is still used below.
    auto keepAlive = shared_from_this();
    if (callback) callback(*this);
    if (!m_repeats) invalidate();
}

// ---------------------------------------------------------------- driver

// Lives on the main thread and turns the loop from Qt's event loop: queued
// wake-ups run a turn, and a single-shot Qt timer waits for the next fire date
// when the clock is real time.
class KesRunLoopDriver : public QObject {
public:
    // The timer is the driver's child so that moving the driver to the main
    // thread (it may be made on a worker that wakes the loop first) moves the
    // timer too: a timer left on the worker cannot be started from the main
    // thread, and the loop would never wake for a fire date.
    explicit KesRunLoopDriver(KesRunLoop *loop) : m_loop(loop), m_timer(this)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { turn(); });
    }

    void post()
    {
        // Wake-ups that come before the turn has started share one queued event.
        if (m_posted.exchange(true)) return;
        QMetaObject::invokeMethod(this, [this] { turn(); }, Qt::QueuedConnection);
    }

    void turn()
    {
        // Cleared before the loop runs, so that a wake-up during the turn posts another one
        // instead of being swallowed.
        m_posted = false;
        m_loop->runOnce();
        bool more = false;
        double next = 0;
        bool realTime = false;
        {
            std::lock_guard lock(m_loop->m_mutex);
            const KesRunLoopModes current = KesRunLoopModesOf(m_loop->m_mode);
            // Only blocks the current mode admits ask for another turn. Counting the rest would
            // spin the event loop until the mode changed; setCurrentMode() wakes the loop for
            // them.
            more = std::any_of(m_loop->m_pending.begin(), m_loop->m_pending.end(),
                               [&](const KesRunLoop::Pending &p) { return (p.modes & current) != 0; });
            next = m_loop->nextFireDate();
            realTime = m_loop->m_clock->isRealTime();
        }
        if (more) post();
        if (realTime && std::isfinite(next)) {
            const double wait = std::max(0.0, next - m_loop->now());
            // Adding 0.999 rounds up to whole milliseconds, so the timer does not wake just short
            // of the date: a wait of 0.0105 s gives 11.499, hence 11 ms. The cap keeps the value
            // within an int; a longer wait is re-armed by the turn it ends in.
            m_timer.start(static_cast<int>(std::min(wait * 1000.0 + 0.999, 2.0e9)));
        } else {
            m_timer.stop();
        }
    }

private:
    KesRunLoop *m_loop;
    QTimer m_timer;
    std::atomic<bool> m_posted{false};
};

// ---------------------------------------------------------------- loop

KesRunLoop::KesRunLoop() : m_clock(KesSystemTimeSource::shared()) {}
KesRunLoop::~KesRunLoop() = default; // the driver belongs to Qt's main thread and the process

KesRunLoop &KesRunLoop::main()
{
    static KesRunLoop *loop = new KesRunLoop; // lives for the process
    return *loop;
}

KesRunLoopMode KesRunLoop::currentMode() const
{
    std::lock_guard lock(m_mutex);
    return m_mode;
}

KesRunLoopMode KesRunLoop::setCurrentMode(KesRunLoopMode mode)
{
    KesRunLoopMode previous;
    {
        std::lock_guard lock(m_mutex);
        previous = m_mode;
        m_mode = mode;
    }
    // Blocks and timers that waited for this mode may run now.
    if (previous != mode) wake();
    return previous;
}

const KesTimeSourcePtr &KesRunLoop::clock() const
{
    std::lock_guard lock(m_mutex);
    return m_clock;
}

void KesRunLoop::setClock(KesTimeSourcePtr clock)
{
    {
        std::lock_guard lock(m_mutex);
        m_clock = clock ? std::move(clock) : KesSystemTimeSource::shared();
    }
    // A turn under the new clock fires what is now due and re-arms or stops the Qt timer.
    wake();
}

double KesRunLoop::now() const
{
    KesTimeSourcePtr clock;
    {
        std::lock_guard lock(m_mutex);
        clock = m_clock;
    }
    // Called on a local reference with the lock released, so the clock survives a concurrent
    // setClock().
    return clock->now();
}

void KesRunLoop::addTimer(const KesRunLoopTimerPtr &timer, KesRunLoopModes modes)
{
    KES_ASSERT(timer != nullptr);
    {
        std::lock_guard lock(m_mutex);
        if (!timer->isValid()) return;
        // Adding a timer again keeps its single entry and only widens its modes.
        if (std::find(m_timers.begin(), m_timers.end(), timer) == m_timers.end()) m_timers.push_back(timer);
        timer->m_modes |= modes;
    }
    wake();
}

std::size_t KesRunLoop::timerCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_timers.begin(), m_timers.end(), [](const KesRunLoopTimerPtr &t) { return t->isValid(); }));
}

void KesRunLoop::performInModes(KesRunLoopModes modes, std::function<void()> block)
{
    KES_ASSERT(block != nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back({modes, std::move(block)});
    }
    m_queued.notify_all();
    wake();
}

// Waits without running anything: true once a block that the current mode admits is queued, false
// when the time runs out. A negative time counts as zero.
bool KesRunLoop::waitForQueuedBlock(double seconds)
{
    std::unique_lock lock(m_mutex);
    const auto allowed = [this] {
        const KesRunLoopModes current = KesRunLoopModesOf(m_mode);
        return std::any_of(m_pending.begin(), m_pending.end(), [current](const Pending &p) { return (p.modes & current) != 0; });
    };
    return m_queued.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)), allowed);
}

std::size_t KesRunLoop::pendingPerformCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

double KesRunLoop::nextTimerFireDate() const
{
    std::lock_guard lock(m_mutex);
    return nextFireDate();
}

// The caller must hold m_mutex. Infinity means that no valid timer can fire in the current mode.
double KesRunLoop::nextFireDate() const
{
    const KesRunLoopModes current = KesRunLoopModesOf(m_mode);
    double next = INFINITY;
    for (const auto &t : m_timers)
        if (t->isValid() && (t->m_modes & current)) next = std::min(next, t->fireDate());
    return next;
}

bool KesRunLoop::runOnce()
{
    bool ran = false;
    std::vector<Pending> blocks;
    KesRunLoopModes current;
    {
        std::lock_guard lock(m_mutex);
        current = KesRunLoopModesOf(m_mode);
        std::vector<Pending> waiting;
        // Blocks are taken out before any runs, so one queued by a running block waits for the
        // next turn. Those for other modes keep their order.
        for (auto &p : m_pending) ((p.modes & current) ? blocks : waiting).push_back(std::move(p));
        m_pending = std::move(waiting);
    }
    for (auto &p : blocks) {
        p.block();
        ran = true;
    }

    const double now = this->now();
    std::vector<KesRunLoopTimerPtr> due;
    {
        std::lock_guard lock(m_mutex);
        // Read again because a block may have changed the mode.
        current = KesRunLoopModesOf(m_mode);
        m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const KesRunLoopTimerPtr &t) { return !t->isValid(); }),
                       m_timers.end());
        for (const auto &t : m_timers)
            if ((t->m_modes & current) && t->fireDate() <= now) due.push_back(t);
    }
    std::stable_sort(due.begin(), due.end(), [](const KesRunLoopTimerPtr &a, const KesRunLoopTimerPtr &b) { return a->fireDate() < b->fireDate(); });
    for (const auto &t : due) {
        // An earlier callback in this turn may have invalidated this timer or put it off.
        if (!t->isValid() || t->fireDate() > now) continue;
        if (t->repeats()) {
            // Missed fire dates are skipped: the next one is the first after now.
            std::lock_guard lock(t->m_mutex);
            // With an interval of 1, a fire date of 10 and now at 12.5, this gives 3 steps and a
            // next date of 13. The date moves before the callback runs, so one that calls
            // setFireDate() has the last word.
            const double steps = std::floor((now - t->m_fireDate) / t->m_interval) + 1;
            t->m_fireDate += steps * t->m_interval;
        }
        t->fire();
        ran = true;
    }
    {
        // Drops one-shot timers that have just fired, rather than holding them until the next
        // turn.
        std::lock_guard lock(m_mutex);
        m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const KesRunLoopTimerPtr &t) { return !t->isValid(); }),
                       m_timers.end());
    }
    return ran;
}

void KesRunLoop::runUntilIdle(int maxTurns)
{
    // Stops at the first turn that runs nothing; the limit ends the loop when blocks keep queueing
    // more.
    for (int i = 0; i < maxTurns && runOnce(); ++i) {
    }
}

void KesRunLoop::reset()
{
    // Swapped out so that the dropped blocks are destroyed, unrun, after the lock is released. The
    // timers are invalidated so that those still holding them see they are dead.
    std::vector<KesRunLoopTimerPtr> timers;
    std::vector<Pending> pending;
    {
        std::lock_guard lock(m_mutex);
        timers.swap(m_timers);
        pending.swap(m_pending);
        m_mode = KesRunLoopMode::Default;
        m_clock = KesSystemTimeSource::shared();
    }
    for (auto &t : timers) t->invalidate();
}

void KesRunLoop::wake()
{
    KesRunLoopDriver *driver = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // The driver is made on the first wake-up after the Qt application exists. Until then a
        // wake-up does nothing, and blocks and timers simply stay in their lists.
        if (!m_driver && QCoreApplication::instance()) {
            m_driver = new KesRunLoopDriver(this);
            if (m_driver->thread() != QCoreApplication::instance()->thread())
                m_driver->moveToThread(QCoreApplication::instance()->thread());
        }
        driver = m_driver;
    }
    if (driver) driver->post();
}
