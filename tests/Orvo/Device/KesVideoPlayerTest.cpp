/*
 * Runs the video player on small generated movies, with a clock that the tests move by hand, and
 * checks which picture it hands out, how often it seeks and what it does with sound. The last
 * number of a frame request picks the mode: 0 for an exact frame, 1 for seeking, 2 for playback.
 * The player carries its texture, its position and its sound from one request to the next, so the
 * order of requests within a test matters.
 */
#include "Orvo/Device/KesVideoPlayer.h"

#include "KesLogCapture.h"
#include "KesTestAudio.h"
#include "KesTestGPU.h"
#include "KesTestMovie.h"
#include "platform/core/KesInstalled.h"

namespace {

class KesVideoPlayerTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        // Without a device the cache and the clock stay null.
        if (!device) return;
        cache = cv::MetalTextureCache::create(device);
        clock = std::make_shared<KesManualTimeSource>();
    }

    // A movie that cannot be made fails the test with the maker's message but does not stop it;
    // the player is then built on empty data.
    KesVideoPlayerPtr player(const KesTestMovieOptions &options = {})
    {
        QString message;
        const QByteArray movie = KesMakeTestMovie(options, &message);
        EXPECT_FALSE(movie.isEmpty()) << message.toStdString();
        return KesVideoPlayer::videoPlayerWithData(movie, QStringLiteral("public.mpeg-4"), clock);
    }

    // The texture's middle pixel: red for the first frame, blue after.
    static QRgb middle(const mtl::TexturePtr &texture)
    {
        const QImage image = kesReadTexture(texture);
        return image.pixel(image.width() / 2, image.height() / 2);
    }
    // Wide margins instead of pure colours, since decoded video does not give back exact values.
    static bool isRed(QRgb c) { return qRed(c) > 200 && qBlue(c) < 60; }
    static bool isBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

    cv::MetalTextureCachePtr cache;
    std::shared_ptr<KesManualTimeSource> clock;
};

} // namespace

TEST_F(KesVideoPlayerTest, ExactFramesWithinTheMovie)
{
    const KesVideoPlayerPtr video = player();
    EXPECT_NEAR(video->duration(), 2.0, 1e-3);
    EXPECT_EQ(video->size().width, 64);
    EXPECT_EQ(video->size().height, 48);
    struct Case {
        const char *name;
        double time;
        double textureTime;
        bool red;
    };
    // Exact times snap down to sixtieths of a second: 0.03 s is 1.8 sixtieths, so the texture time
    // is 1/60 = 0.0166667.
    for (const Case &c : {Case{"start", 0, 0, true}, Case{"one second", 1.0, 1.0, false}, Case{"inside the first frame", 0.03, 0.0166667, true},
                          // At or past the end the frame of the duration less 1/60 s.
                          Case{"at the end", 2.0, 119.0 / 60, false}, Case{"past the end", 5.0, 119.0 / 60, false}}) {
        SCOPED_TRACE(c.name);
        const mtl::TexturePtr texture = video->textureForFrameAtTime(c.time, 1, 1, 0, *cache);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->width(), 64u);
        EXPECT_NEAR(video->lastTextureTime(), c.textureTime, 1e-4);
        EXPECT_TRUE(c.red ? isRed(middle(texture)) : isBlue(middle(texture)));
    }
    const cg::ImagePtr poster = video->copyCGImageAtTime(0);
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->width(), 64u);
}

TEST_F(KesVideoPlayerTest, SeekingAnswersTheSameTextureForTheTimeItStandsAt)
{
    const KesVideoPlayerPtr video = player();
    const mtl::TexturePtr first = video->textureForFrameAtTime(1.0, 1, 1, 1, *cache);
    ASSERT_TRUE(first);
    // The first request counts as a seek too.
    EXPECT_EQ(video->numberOfSeeks(), 1);
    EXPECT_TRUE(video->hasTextureForCurrentTime());
    // Compares pointers: the same texture object comes back, not an equal picture.
    EXPECT_EQ(video->textureForFrameAtTime(1.0, 1, 1, 1, *cache), first);
    EXPECT_EQ(video->numberOfSeeks(), 1);
    // Another time seeks again.
    const mtl::TexturePtr back = video->textureForFrameAtTime(0.0, 1, 1, 1, *cache);
    EXPECT_EQ(video->numberOfSeeks(), 2);
    EXPECT_TRUE(isRed(middle(back)));
}

TEST_F(KesVideoPlayerTest, PlaybackStartsOnceAndRestartsOnlyWhenTimeGoesBack)
{
    const KesVideoPlayerPtr video = player();
    struct Step {
        double request;
        double advance; // clock seconds before the request
        std::int64_t seeks;
        double shown;
    };
    // Speed 1: the clock moves the pictures on, whatever times are asked.
    for (const Step &s : {Step{1.0, 0, 1, 1.0}, Step{1.5, 0.5, 1, 1.48}, Step{2.0, 0.25, 1, 1.72}, Step{0.5, 0.1, 2, 0.48}}) {
        SCOPED_TRACE(s.request);
        clock->advance(s.advance);
        ASSERT_TRUE(video->textureForFrameAtTime(s.request, 1, 1, 2, *cache));
        EXPECT_TRUE(video->isPlaying());
        EXPECT_EQ(video->numberOfSeeks(), s.seeks);
        EXPECT_NEAR(video->lastTextureTime(), s.shown, 1e-6);
    }
    // Twice as fast.
    const KesVideoPlayerPtr fast = player();
    fast->textureForFrameAtTime(0, 2, 1, 2, *cache);
    clock->advance(0.5);
    fast->textureForFrameAtTime(0.1, 2, 1, 2, *cache);
    // Half a second of clock at speed 2 gives 1.0; the 0.1 asked for does not count, being no step
    // back.
    EXPECT_NEAR(fast->lastTextureTime(), 1.0, 1e-6);
}

TEST_F(KesVideoPlayerTest, SoundPlaysWithPlaybackAndAnExactRequestSilencesIt)
{
    auto output = std::make_shared<KesRecordingAudioOutput>();
    // Has to be in place before playback starts, so that the sound goes to the recorder; it lasts
    // until the end of the test.
    KesInstalled<KesAudioOutput>::Override installed(output);
    KesTestMovieOptions options;
    options.soundSampleRate = 48000;
    const KesVideoPlayerPtr video = player(options);
    video->textureForFrameAtTime(0.5, 1, 0.7, 2, *cache);
    ASSERT_EQ(output->recordings.size(), 1u);
    const auto &sound = output->recordings[0];
    EXPECT_EQ(sound->format.sampleRate, 48000);
    EXPECT_EQ(sound->format.channelCount, 2);
    EXPECT_DOUBLE_EQ(sound->volume, 0.7);
    // 480 frames of two channels at 4 bytes each, 3840 bytes in all.
    EXPECT_EQ(sound->pull(480).size(), 480 * 8);
    EXPECT_DOUBLE_EQ(video->volume(), 0.7);

    video->textureForFrameAtTime(0.5, 1, 0.7, 0, *cache);
    EXPECT_FALSE(video->isPlaying());
    EXPECT_EQ(video->volume(), 0);
    // The list holds only changes made after the start, so the initial 0.7 is not in it.
    EXPECT_EQ(sound->volumes, std::vector<double>{0});
    EXPECT_TRUE(sound->stopped);
    // Modes 0 and 1 make no sound.
    video->textureForFrameAtTime(1.0, 1, 0.7, 1, *cache);
    EXPECT_EQ(output->recordings.size(), 1u);
}

// Bytes that give no frame (damaged from some point on, or no movie at all):
// the player keeps the texture it had, or has none, and logs.
TEST_F(KesVideoPlayerTest, NoFrameKeepsThePreviousTextureAndLogs)
{
    QByteArray movie = KesMakeTestMovie({});
    const qsizetype mdat = movie.indexOf("mdat");
    // The four bytes before the name hold the box's length, so the name must be found, and not at
    // the very front.
    ASSERT_GT(mdat, 4);
    const auto *p = reinterpret_cast<const unsigned char *>(movie.constData() + mdat - 4);
    // The length is big-endian and includes the 8 bytes of header: 00 00 10 00 would be 4096, a
    // payload of 4088.
    const qsizetype payload = qsizetype((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]) - 8;
    // The second half of the pictures is zeros.
    for (qsizetype i = mdat + 4 + payload / 2; i < mdat + 4 + payload; ++i) movie[i] = 0;
    const KesVideoPlayerPtr video = KesVideoPlayer::videoPlayerWithData(movie, QStringLiteral("public.mpeg-4"), clock);
    const mtl::TexturePtr first = video->textureForFrameAtTime(0, 1, 1, 0, *cache);
    // Relies on the first picture lying in the half left intact; the check below needs a texture
    // to fall back on.
    ASSERT_TRUE(first);
    KesLogCapture log;
    EXPECT_EQ(video->textureForFrameAtTime(1.9, 1, 1, 0, *cache), first);
    EXPECT_TRUE(log.contains("Unable to gather video frame"));
    // A failed request leaves the time at that of the texture still shown.
    EXPECT_NEAR(video->lastTextureTime(), 0, 1e-9);

    const KesVideoPlayerPtr nothing = KesVideoPlayer::videoPlayerWithData(QByteArray(300, 'x'), QStringLiteral("public.mpeg-4"), clock);
    EXPECT_EQ(nothing->duration(), 0);
    // With no earlier texture to keep, each of the three modes answers null.
    for (std::int64_t mode : {0, 1, 2}) EXPECT_FALSE(nothing->textureForFrameAtTime(0, 1, 1, mode, *cache));
}
