#pragma once
// The editor's playback clock. It owns no time of its own: the current time,
// whether it plays and whether it records live in the delegate's settings; the
// clock reads them through the delegate and asks the delegate to change them.
// While playing it advances the scene time about 60 times a second from the
// wall clock, at full speed or at a fifth of it, and stops or loops at the end.

#include "platform/runloop/KesTimeSource.h"
#include "animation/KesTimeInterval.h"
#include "platform/core/KesObject.h"

#include <functional>

class KesPlayback;

class KesPlaybackDelegate {
public:
    virtual ~KesPlaybackDelegate() = default;
    virtual KesTime timeForPlayback(KesPlayback *playback) = 0;
    virtual bool isPlayingForPlayback(KesPlayback *playback) = 0;
    virtual bool isRecordingForPlayback(KesPlayback *playback) = 0;
    // The span to play; the null interval when no scene is edited.
    virtual KesTimeInterval animationTimeIntervalForPlayback(KesPlayback *playback) = 0;
    virtual bool shouldLoopPlayback(KesPlayback *playback) = 0;
    // Must take effect before it returns.
    virtual void playbackWantsToChangeTime(KesPlayback *playback, KesTime time) = 0;
    virtual void playbackWantsToChangeIsPlaying(KesPlayback *playback, bool isPlaying) = 0;
    virtual void playbackWantsToChangeIsRecording(KesPlayback *playback, bool isRecording) = 0;
};

class KesPlayback final : public KesObject {
public:
    // Runs a block on the main thread after a delay (seconds), also while the
    // pointer is tracked, so the editor keeps playing during a drag.
    using Scheduler = std::function<void(double delay, std::function<void()> block)>;
    // A one-shot timer of the main run loop in the common modes (event tracking included).
    static Scheduler mainRunLoopScheduler();
    // Whether the Option (Alt) and Shift keys are held now.
    using ModifierQuery = std::function<bool()>;

    static constexpr double tickInterval = 16666666e-9; // 1/60 s

    static std::shared_ptr<KesPlayback> playbackWithDelegate(const std::shared_ptr<KesPlaybackDelegate> &delegate);
    explicit KesPlayback(const std::shared_ptr<KesPlaybackDelegate> &delegate);

    // The clock, the tick scheduler and the modifier-key queries the clock
    // reads; the window controller installs the real ones, tests their own.
    KesTimeSourcePtr clock = KesSystemTimeSource::shared();
    Scheduler scheduler = mainRunLoopScheduler();
    ModifierQuery isOptionPressed = [] { return false; };
    ModifierQuery isShiftPressed = [] { return false; };

    KesTime time() const;
    void setTime(KesTime time);
    bool isPlaying() const;
    void setIsPlaying(bool isPlaying);
    bool isRecording() const;
    void setIsRecording(bool isRecording);

    bool isLooping = false;
    bool isSlow = false;
    KesTime playingStartTime = 0;
    double playingStartTimeInterval = 0;

    // One step of playing; it re-arms itself while playing.
    void playTimerTick();

    QString className() const override { return QStringLiteral("KesPlayback"); }

private:
    std::shared_ptr<KesPlaybackDelegate> delegate() const { return m_delegate.lock(); }
    std::weak_ptr<KesPlaybackDelegate> m_delegate;
};
