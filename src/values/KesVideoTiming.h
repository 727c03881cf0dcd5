#pragma once
// The timing of an automatic video paint on plain numbers: the trimmed
// length of the movie, the stretch of the scene's timeline it claims, and
// the movie time shown at a scene time (delay, speed, trims, looping) and
// back. The paint evaluates its fields and asks these.

#include "platform/imageio/CGImage.h"

#include <QtCore/QByteArray>

struct KesVideoTiming {
    double duration = 0; // the movie's length (0 without a movie)
    double speed = 1;
    double delay = 0;
    double trimStart = 0;
    double trimEnd = 0;
    bool isLooping = false;

    // Never negative for a non-negative duration, whatever the trims.
    double videoDurationAfterApplyingTrimming() const;
    // {0, 0} at speed 0; a looping movie claims three passes.
    double videoTimeIntervalMax() const;
    double unclampedEffectiveVideoTimeForTime(double sceneTime) const;
    // The same clamped into the trimmed range.
    double effectiveVideoTimeForTime(double sceneTime) const;
    // The scene time of a movie time without looping; 0 when it cannot be known.
    double timeForEffectiveVideoTime(double videoTime) const;
};

// What a text filled with a movie shows: its first frame, to be tiled as a
// pattern; nullptr when the bytes hold no readable movie.
cg::ImagePtr KesVideoFirstFrameForTextFill(const QByteArray &movie);
