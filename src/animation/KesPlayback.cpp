/*
 * Drives scene time from a clock while the delegate holds the actual state. Starting playback
 * records a pair of start values, scene time and clock time, and each tick derives the new scene
 * time from that pair before scheduling the next tick. Since the delegate may refuse or alter a
 * change, the state is read back after requests.
 */
#include "animation/KesPlayback.h"

#include "platform/core/KesAssert.h"
#include "platform/runloop/KesRunLoop.h"

KesPlayback::Scheduler KesPlayback::mainRunLoopScheduler()
{
    return [](double delay, std::function<void()> block) {
        auto timer = KesRunLoopTimer::timer(delay, false, [block = std::move(block)](KesRunLoopTimer &) { block(); });
        KesRunLoop::main().addTimer(timer, KesRunLoopCommonModes);
    };
}

std::shared_ptr<KesPlayback> KesPlayback::playbackWithDelegate(const std::shared_ptr<KesPlaybackDelegate> &delegate)
{
    return std::make_shared<KesPlayback>(delegate);
}

KesPlayback::KesPlayback(const std::shared_ptr<KesPlaybackDelegate> &delegate) : m_delegate(delegate) {}

KesTime KesPlayback::time() const
{
    // The delegate is held weakly; once it is gone, time reads 0 and the playing and recording
    // flags read false.
    auto d = delegate();
    return d ? d->timeForPlayback(const_cast<KesPlayback *>(this)) : 0;
}

void KesPlayback::setTime(KesTime t)
{
    if (KesTimeEqual(t, time())) return;
    if (auto d = delegate()) d->playbackWantsToChangeTime(this, t);
}

bool KesPlayback::isPlaying() const
{
    auto d = delegate();
    return d && d->isPlayingForPlayback(const_cast<KesPlayback *>(this));
}

bool KesPlayback::isRecording() const
{
    auto d = delegate();
    return d && d->isRecordingForPlayback(const_cast<KesPlayback *>(this));
}

void KesPlayback::setIsRecording(bool recording)
{
    if (recording == isRecording()) return;
    if (auto d = delegate()) d->playbackWantsToChangeIsRecording(this, recording);
}

void KesPlayback::setIsPlaying(bool playing)
{
    auto d = delegate();
    if (!d || playing == isPlaying()) return;
    // Option inverts the delegate's loop setting for this run, while Shift is looked at only when
    // playing starts.
    isLooping = d->shouldLoopPlayback(this);
    if (isOptionPressed && isOptionPressed()) isLooping = !isLooping;
    if (playing) isSlow = isShiftPressed && isShiftPressed();
    d->playbackWantsToChangeIsPlaying(this, playing);
    // The delegate may have declined to start, and a stop also ends here.
    if (!isPlaying()) return;
    // Starting at or past the end rewinds first; otherwise the first ticks would run straight into
    // the end.
    if (KesTimeMoreOrEqual(time(), d->animationTimeIntervalForPlayback(this).max)) d->playbackWantsToChangeTime(this, 0);
    playingStartTime = time();
    playingStartTimeInterval = clock->now();
    playTimerTick();
}

void KesPlayback::playTimerTick()
{
    auto d = delegate();
    if (!d || !isPlaying()) return;
    // Measured from the start, not added up per tick, so late ticks cause no drift. Started at 2 s
    // in slow mode, 1.5 s of clock time gives 2 + 1.5 / 5 = 2.3 s.
    double elapsed = clock->now() - playingStartTimeInterval;
    if (isSlow) elapsed /= 5;
    const KesTimeInterval span = d->animationTimeIntervalForPlayback(this);
    if (KesTimeIntervalIsEmpty(span)) {
        d->playbackWantsToChangeIsPlaying(this, false);
        d->playbackWantsToChangeTime(this, 0);
    } else if (playingStartTime + elapsed > span.max) {
        if (isLooping) {
            d->playbackWantsToChangeTime(this, 0);
            playingStartTime = 0;
            // Both start values are reset together; the amount by which the tick overshot the end
            // is dropped.
            playingStartTimeInterval = clock->now();
        } else {
            d->playbackWantsToChangeTime(this, d->animationTimeIntervalForPlayback(this).max);
            d->playbackWantsToChangeIsPlaying(this, false);
        }
    } else {
        const double offset = elapsed;
        d->playbackWantsToChangeTime(this, playingStartTime + offset);
        KES_ASSERT(KesTimeEqual(time(), playingStartTime + offset), "Time not assigned properly");
    }
    // Asked again because the branches above, or the delegate, may have stopped playback.
    if (isPlaying() && scheduler) {
        // The pending block keeps the clock alive until it has run.
        auto self = std::static_pointer_cast<KesPlayback>(std::const_pointer_cast<KesObject>(shared_from_this()));
        scheduler(tickInterval, [self] { self->playTimerTick(); });
    }
}
