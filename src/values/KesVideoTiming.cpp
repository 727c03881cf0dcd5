/*
 * Converts between scene time and movie time for a trimmed, delayed and possibly looping video.
 * The trimmed length underlies the claimed interval, the wrapping and the clamping.
 */
#include "values/KesVideoTiming.h"

#include "foundation/KesMath.h"
#include "foundation/KesTime.h"
#include "platform/media/KesMovieReader.h"

#include <algorithm>
#include <cmath>

double KesVideoTiming::videoDurationAfterApplyingTrimming() const
{
    const double d = duration;
    // The start trim is served first and the end trim gets what remains: duration 10 with trims 4
    // and 8 gives 6, then 0.
    const double s = std::min(trimStart, d);
    const double d1 = d - s;
    const double e = std::min(trimEnd, d1);
    return d1 - e;
}

double KesVideoTiming::videoTimeIntervalMax() const
{
    if (KesTimeEqual(speed, 0)) return 0;
    return delay + videoDurationAfterApplyingTrimming() / speed * (isLooping ? 3 : 1);
}

double KesVideoTiming::unclampedEffectiveVideoTimeForTime(double t) const
{
    const double x = (t - delay) * speed;
    if (!isLooping) return trimStart + x;
    const double D = videoDurationAfterApplyingTrimming();
    if (KesTimeEqual(D, 0)) return 0;
    // The remainder with the sign of x, in single precision.
    float r = std::fmod(float(x), float(D));
    // Before the delay the remainder is negative: x -2 with length 6 becomes 4, so the loop also
    // runs backwards in time.
    if (r < 0) r += float(D);
    return trimStart + double(r);
}

double KesVideoTiming::effectiveVideoTimeForTime(double t) const
{
    const double D = videoDurationAfterApplyingTrimming();
    // The looping case of zero length, which yields 0 above, ends at trimStart here for a
    // non-negative trim.
    return trimStart + KesClampTo(unclampedEffectiveVideoTimeForTime(t) - trimStart, 0.0, D);
}

double KesVideoTiming::timeForEffectiveVideoTime(double v) const
{
    if (isLooping && KesTimeEqual(videoDurationAfterApplyingTrimming(), 0)) return 0;
    if (KesEqual(speed, 0)) return 0;
    return delay + (v - trimStart) / speed;
}

cg::ImagePtr KesVideoFirstFrameForTextFill(const QByteArray &movie)
{
    if (movie.isEmpty()) return nullptr;
    const std::unique_ptr<KesMovieReader> reader = KesMovieReader::movieReaderWithData(movie, QString());
    return reader ? reader->copyCGImageAtTime(0) : nullptr;
}
