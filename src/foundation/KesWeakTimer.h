#pragma once
// Timers that do not keep their target alive. The platform timer holds a
// small KesWeakTarget, which holds the real target weakly: once the target is
// gone, ticks do nothing. A timer can keep firing while the user drags
// (scheduled in the common run-loop modes instead of the default mode).
// Releasing a KesWeakTimer invalidates its platform timer.

#include "platform/core/KesObject.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <functional>
#include <memory>

class KesWeakTarget {
public:
    // Sends the selector to the target when it still exists; answers whether it did.
    using Forward = std::function<bool(KesRunLoopTimer &)>;
    using Probe = std::function<bool()>;

    template <class T>
    static std::shared_ptr<KesWeakTarget> targetWithObject(const std::shared_ptr<T> &object, void (T::*selector)(KesRunLoopTimer &))
    {
        std::weak_ptr<T> weak = object;
        return std::make_shared<KesWeakTarget>(
            [weak, selector](KesRunLoopTimer &timer) {
                auto strong = weak.lock();
                if (!strong) return false;
                ((*strong).*selector)(timer);
                return true;
            },
            [weak] { return !weak.expired(); });
    }
    template <class T, std::enable_if_t<std::is_base_of_v<QObject, T>, int> = 0>
    static std::shared_ptr<KesWeakTarget> targetWithObject(T *object, void (T::*selector)(KesRunLoopTimer &))
    {
        QPointer<T> weak(object);
        return std::make_shared<KesWeakTarget>(
            [weak, selector](KesRunLoopTimer &timer) {
                if (!weak) return false;
                (weak.data()->*selector)(timer);
                return true;
            },
            [weak] { return !weak.isNull(); });
    }

    KesWeakTarget(Forward forward, Probe probe) : m_forward(std::move(forward)), m_probe(std::move(probe)) {}
    // Whether the real target still exists.
    bool hasTarget() const { return m_probe(); }
    void forwardTick(KesRunLoopTimer &timer) { m_forward(timer); }

private:
    Forward m_forward;
    Probe m_probe;
};

class KesWeakTimer {
public:
    // Made and scheduled.
    template <class T, class Target>
    static std::unique_ptr<KesWeakTimer> scheduledTimerWithTimeInterval(double interval, const Target &target, void (T::*selector)(KesRunLoopTimer &),
                                                        KesObjectPtr userInfo, bool repeats, bool fireDuringMouseTracking)
    {
        return std::make_unique<KesWeakTimer>(interval, KesWeakTarget::targetWithObject(target, selector), std::move(userInfo), repeats,
                                              fireDuringMouseTracking, true);
    }
    // Made, not scheduled.
    template <class T, class Target>
    static std::unique_ptr<KesWeakTimer> timerWithTimeInterval(double interval, const Target &target, void (T::*selector)(KesRunLoopTimer &),
                                               KesObjectPtr userInfo, bool repeats, bool fireDuringMouseTracking)
    {
        return std::make_unique<KesWeakTimer>(interval, KesWeakTarget::targetWithObject(target, selector), std::move(userInfo), repeats,
                                              fireDuringMouseTracking, false);
    }

    // The designated initialiser.
    KesWeakTimer(double interval, std::shared_ptr<KesWeakTarget> target, KesObjectPtr userInfo, bool repeats, bool fireDuringMouseTracking,
                 bool schedule);
    ~KesWeakTimer();
    KesWeakTimer(const KesWeakTimer &) = delete;
    KesWeakTimer &operator=(const KesWeakTimer &) = delete;

    // Adds the platform timer to the main run loop: in the common modes when
    // it fires during mouse tracking, else in the default mode only.
    void schedule();
    void invalidate();

    bool isRepeating() const { return m_isRepeating; }
    bool shouldFireDuringMouseTracking() const { return m_shouldFireDuringMouseTracking; }
    const KesRunLoopTimerPtr &timer() const { return m_timer; }
    double tolerance() const { return m_timer->tolerance(); }
    void setTolerance(double tolerance) { m_timer->setTolerance(tolerance); }

private:
    bool m_isRepeating;
    bool m_shouldFireDuringMouseTracking;
    KesRunLoopTimerPtr m_timer;
};
