/*
 * Wraps a run-loop timer whose callback shares ownership of the weak target, so neither this
 * object nor the real target is kept alive by it. Construction makes the timer and may schedule
 * it; destruction invalidates it.
 */
#include "foundation/KesWeakTimer.h"

#include "platform/core/KesAssert.h"

KesWeakTimer::KesWeakTimer(double interval, std::shared_ptr<KesWeakTarget> target, KesObjectPtr userInfo, bool repeats,
                           bool fireDuringMouseTracking, bool schedule)
    : m_isRepeating(repeats), m_shouldFireDuringMouseTracking(fireDuringMouseTracking)
{
    KES_ASSERT(target != nullptr);
    // The platform timer holds only the weak target.
    m_timer = KesRunLoopTimer::timer(interval, repeats, [target](KesRunLoopTimer &timer) { target->forwardTick(timer); });
    m_timer->setUserInfo(std::move(userInfo));
    // Comes last, since schedule() needs m_timer, and the user info is then already in place.
    if (schedule) this->schedule();
}

KesWeakTimer::~KesWeakTimer() { invalidate(); }

void KesWeakTimer::schedule()
{
    KesRunLoop::main().addTimer(m_timer, m_shouldFireDuringMouseTracking ? KesRunLoopCommonModes : KesRunLoopDefaultMode);
}

void KesWeakTimer::invalidate() { m_timer->invalidate(); }
