/*
 * Checks the arithmetic between scene time and movie time, for playing once and for looping, and
 * then the still picture taken from a movie's bytes. The timing tests share one setup and vary
 * only its trims, looping and speed, so their expected numbers can be worked out by hand from it.
 */
#include "values/KesVideoTiming.h"

#include "KesTestMovie.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

namespace {
// Ten seconds of movie, starting one second into the scene and running at double speed.
KesVideoTiming timing(double trimStart, double trimEnd, bool looping = false)
{
    KesVideoTiming t;
    t.duration = 10;
    t.delay = 1;
    t.speed = 2;
    t.trimStart = trimStart;
    t.trimEnd = trimEnd;
    t.isLooping = looping;
    return t;
}
} // namespace

TEST(KesVideoTiming, TrimmedDurationAndTimelineStretch)
{
    // 10 − 2 − 3 leaves 5. Trims that exceed the duration, 12 alone or 2 + 20 together, give 0 and
    // not a negative length.
    EXPECT_EQ(timing(2, 3).videoDurationAfterApplyingTrimming(), 5);
    EXPECT_EQ(timing(12, 0).videoDurationAfterApplyingTrimming(), 0);
    EXPECT_EQ(timing(2, 20).videoDurationAfterApplyingTrimming(), 0);
    KesVideoTiming none;
    EXPECT_EQ(none.videoDurationAfterApplyingTrimming(), 0);
    // The delay of 1 plus 5 seconds of movie at double speed: 1 + 5 / 2 = 3.5.
    EXPECT_NEAR(timing(2, 3).videoTimeIntervalMax(), 3.5, 1e-12);
    EXPECT_NEAR(timing(2, 3, true).videoTimeIntervalMax(), 8.5, 1e-12);
    KesVideoTiming still = timing(2, 3);
    // Speed is a divisor in both calculations, so zero needs an answer of its own.
    still.speed = 0;
    EXPECT_EQ(still.videoTimeIntervalMax(), 0);
    EXPECT_EQ(still.timeForEffectiveVideoTime(6), 0);
}

TEST(KesVideoTiming, MovieTimeFromSceneTime)
{
    struct Case {
        bool looping;
        double scene, unclamped, clamped;
    } cases[] = {
        {false, 3, 6, 6}, {false, 5, 10, 7}, {false, 0, 0, 2},
        {true, 5, 5, 5},  {true, 0, 5, 5}, // before the delay: −2 wraps to 3 into the trimmed range
    };
    // Played once, scene time 5 gives (5 − 1) × 2 + 2 = 10, clamped to the trimmed end at 10 − 3 =
    // 7. Looping, the same 8 seconds wrap at the trimmed length 5 to 3, and adding the start trim
    // gives 5.
    for (const Case &k : cases) {
        const KesVideoTiming t = timing(2, 3, k.looping);
        EXPECT_NEAR(t.unclampedEffectiveVideoTimeForTime(k.scene), k.unclamped, 1e-5) << k.scene << k.looping;
        EXPECT_NEAR(t.effectiveVideoTimeForTime(k.scene), k.clamped, 1e-5) << k.scene << k.looping;
    }
    // The inverse of the first case: 1 + (6 − 2) / 2 = 3.
    EXPECT_NEAR(timing(2, 3).timeForEffectiveVideoTime(6), 3, 1e-12);
    // A looping movie trimmed to nothing shows time 0 and maps back to 0.
    EXPECT_EQ(timing(12, 0, true).unclampedEffectiveVideoTimeForTime(4), 0);
    EXPECT_EQ(timing(12, 0, true).timeForEffectiveVideoTime(4), 0);
}

TEST(KesVideoTiming, TextFilledWithAMovieShowsItsFirstFrame)
{
    QString message;
    KesTestMovieOptions options;
    options.firstRGB = 0x00FF00;
    const QByteArray movie = KesMakeTestMovie(options, &message);
    ASSERT_FALSE(movie.isEmpty()) << message.toStdString();
    const cg::ImagePtr frame = KesVideoFirstFrameForTextFill(movie);
    ASSERT_TRUE(frame);
    // The pixel has only to be clearly green; the bounds leave room for colour shifts.
    const QColor c = frame->qImage().pixelColor(32, 24);
    EXPECT_GT(c.green(), 200);
    EXPECT_LT(c.red(), 60);
    // Bytes that hold no movie give no picture, and nothing stops.
    EXPECT_EQ(KesVideoFirstFrameForTextFill(QByteArray("not a movie")), nullptr);
    EXPECT_EQ(KesVideoFirstFrameForTextFill(QByteArray()), nullptr);
}
