/*
 * Checks the video renderer from its list of samples to the finished movie, with recording doubles
 * standing for the rasterizer and the encoder. The fixture builds renderers over those doubles,
 * starts an export and waits for its progress to finish; the tests then compare the pictured scene
 * times and the encoded frames with values they compute themselves. Cursor geometry, the
 * watermark's size and the sample search are asked of the renderer directly, with no export. The
 * doubles belong to the fixture and serve each renderer it builds, so a test that counts pictures
 * or frames over several exports clears the list it counts in between.
 */
#include "export/KesVideoRenderer.h"

#include "KesExportTestDoubles.h"
#include "KesExportTestScenes.h"
#include "KesTestSupport.h"
#include "artwork/KesArtSheet.h"
#include "controls/core/KesProgress.h"
#include "model/KesModel.h"
#include "platform/graphics/CGContext.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <limits>

namespace {

// As a cursor coordinate NaN means that the sample has no pointer. It equals nothing, itself
// included, so it has to be tested with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Samples of the scene "Home" (at the sample times, scene time equal).
KesVideoRendererSampleArray samplesAt(const KesModelPtr &model, std::vector<double> times)
{
    KesVideoRendererSampleArray samples;
    for (double t : times) samples.push_back(std::make_shared<const KesVideoRendererSample>(t, QStringLiteral("Home"), t, model, nullptr));
    return samples;
}

KesVideoRendererSamplePtr pointerSample(double t, KesPoint2D at, bool pressed, double stateDuration)
{
    // The model is null, so these samples serve only the calls that work on the cursor or the
    // overlay; no test exports them.
    return std::make_shared<const KesVideoRendererSample>(t, QStringLiteral("Home"), t, nullptr, nullptr, nullptr, at, pressed, stateDuration);
}

class VideoRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        kesEnsureExportTestApplication();
        // 8 × 4 points at scale 1 make a frame of 8 * 4 * 4 = 128 bytes, small enough to compare
        // byte by byte.
        model = kesModel({kesMovingBoxScene("Home", 1, {8, 4})});
    }
    // A renderer over the recording doubles, its movies in the test's folder.
    KesVideoRendererPtr renderer(KesVideoRendererSampleArray samples)
    {
        auto made = KesVideoRenderer::rendererWithSamples(std::move(samples));
        made->setRasterizerMaker(rasterizer.maker());
        made->setEncoderStarter(encoder.starter());
        made->setTemporaryFolder(folder);
        return made;
    }
    // What the completion handler reported. The count tells a handler called once from one called
    // twice or not at all, which the url and the error alone would not show.
    struct Ended {
        int completions = 0;
        QUrl url;
        std::optional<KesError> error;
    };
    // Runs the export to its end, the main run loop turning meanwhile.
    std::shared_ptr<Ended> run(const KesVideoRendererPtr &made)
    {
        // The handler owns a share of the result, so a completion that came after run() had
        // returned would still write to live memory.
        auto ended = std::make_shared<Ended>();
        const KesProgressPtr progress = made->beginExportWithCompletion([ended](const QUrl &url, const std::optional<KesError> &error) {
            ++ended->completions;
            ended->url = url;
            ended->error = error;
        });
        lastProgress = progress;
        progress->waitUntilFinishedButProcessCurrentRunLoop();
        return ended;
    }

    KesModelPtr model;
    // A QTemporaryDir removes its directory when it is destroyed, so the movies last as long as
    // somebody shares this pointer.
    std::shared_ptr<QTemporaryDir> folder = std::make_shared<QTemporaryDir>();
    KesRecordingFrameRasterizer rasterizer;
    KesRecordingEncoder encoder;
    KesProgressPtr lastProgress;
};

} // namespace

// Both ends of the span get a frame, so the count is the span times the frame rate plus one: 1 s
// at 30 gives 31, and the recording's 0.5 s at 20 gives 11. A span of zero, from one sample or
// from two at the same time, still gives one frame.
TEST_F(VideoRenderer, FramesFollowTheSamplesAtTheFrameRate)
{
    struct Case {
        const char *name;
        std::vector<double> sampleTimes;
        std::int64_t frameRate;
        std::int64_t frames;
    };
    for (const Case &c : {Case{"0 s and 1 s at 30", {0, 1}, 30, 31}, Case{"one sample", {0.25}, 30, 1}, Case{"equal times", {0.5, 0.5}, 60, 1},
                          Case{"samples of a recording, 0.1 s apart", {2, 2.1, 2.2, 2.3, 2.4, 2.5}, 20, 11}}) {
        SCOPED_TRACE(c.name);
        // Without clearing, the counts below would add up over the cases: 31 for the first, then
        // 32 for the second instead of 1.
        rasterizer.pictures.clear();
        encoder.frames.clear();
        const KesVideoRendererPtr made = renderer(samplesAt(model, c.sampleTimes));
        made->setFrameRate(c.frameRate);
        EXPECT_DOUBLE_EQ(made->referenceTime(), c.sampleTimes.front());
        ASSERT_EQ(made->frameCount(), c.frames);
        const auto ended = run(made);
        ASSERT_EQ(ended->completions, 1);
        EXPECT_FALSE(ended->error);
        ASSERT_EQ(std::int64_t(encoder.frames.size()), c.frames);
        ASSERT_EQ(std::int64_t(rasterizer.pictures.size()), c.frames);
        for (std::int64_t i = 0; i < c.frames; ++i) {
            SCOPED_TRACE(i);
            // Video time starts at 0 whatever the first sample's time is. In the recording that
            // starts at 2 s, frame 5 at 20 frames a second has video time 0.25 and scene time
            // 2.25.
            const double videoTime = double(i) / double(c.frameRate);
            // A frame's time is a whole number over a timescale equal to the frame rate, so frame
            // 7 at 30 reaches the encoder as exactly 7/30, with no rounding that could add up
            // along the movie.
            EXPECT_EQ(encoder.frames[std::size_t(i)].time.value, i);
            EXPECT_EQ(encoder.frames[std::size_t(i)].time.timescale, c.frameRate);
            // Scene time runs with the video from the first sample's.
            EXPECT_NEAR(rasterizer.pictures[std::size_t(i)].sceneTime, c.sampleTimes.front() + videoTime, 1e-9);
            EXPECT_EQ(rasterizer.pictures[std::size_t(i)].extent, cg::Rect(0, 0, 8, 4));
        }
        // The progress counted every frame and ended with the export.
        EXPECT_EQ(lastProgress->totalWork(), double(c.frames));
        EXPECT_EQ(lastProgress->completedWork(), double(c.frames));
        EXPECT_TRUE(lastProgress->isFinished());
        EXPECT_FALSE(made->isExporting());
    }
    // Between the two samples of the first case the phase is the video time.
    const KesVideoRendererPtr made = renderer(samplesAt(model, {0, 1}));
    made->setFrameRate(30);
    rasterizer.pictures.clear();
    run(made);
    ASSERT_EQ(rasterizer.pictures.size(), 31u);
    // Phase and video time agree because the samples are 1 s apart. The last frame is left out: at
    // 1 s it lies on the second sample itself and no longer between the two.
    for (std::size_t i = 0; i + 1 < rasterizer.pictures.size(); ++i) EXPECT_NEAR(rasterizer.pictures[i].phase, double(i) / 30, 1e-9) << i;
}

// The copy into the encoder's buffer places each row at the buffer's own
// stride and leaves the rest of the row alone.
TEST_F(VideoRenderer, FramesAreCopiedRowByRowAtTheBuffersStride)
{
    // 0.05 s at 20 frames a second is one frame interval, hence two frames, at 0 and at 0.05 s.
    const KesVideoRendererPtr made = renderer(samplesAt(model, {0, 0.05}));
    made->setFrameRate(20);
    run(made);
    ASSERT_EQ(encoder.frames.size(), 2u);
    for (std::size_t f = 0; f < encoder.frames.size(); ++f) {
        const KesRecordedFrame &frame = encoder.frames[f];
        EXPECT_TRUE(frame.paddingUntouched);
        // The recorded rows hold the picture's bytes alone: 4 rows of 8 pixels at 4 bytes each,
        // 128 in all. The bytes between a row's end and the next stride are judged by
        // paddingUntouched instead.
        ASSERT_EQ(frame.rows.size(), 8 * 4 * 4);
        // The expected byte follows from its place in the picture and from the scene time, here f
        // / 20 because the samples start at 0.
        for (qsizetype k = 0; k < frame.rows.size(); ++k)
            ASSERT_EQ(static_cast<unsigned char>(frame.rows[k]), KesRecordingFrameRasterizer::byteAt(std::size_t(k), double(f) / 20)) << f << " " << k;
    }
}

// A blurred frame is the mean of 16 pictures taken over the interval that ends at the frame's own
// time. With no frame rate set the renderer works at 60, so sub-frame k of frame i lies (15 - k) /
// 960 s before i / 60. For frame 1 that runs from 16/960 - 15/960 = 1/960 s up to 16/960 = 1/60 s.
TEST_F(VideoRenderer, MotionBlurAveragesSubFramesOverTheFrameInterval)
{
    const KesVideoRendererPtr made = renderer(samplesAt(model, {0, 0.05}));
    made->setMotionBlurFrames(16);
    run(made);
    ASSERT_EQ(made->frameCount(), 4); // 60 × 0.05 + 1
    // The rasterizer works once per sub-frame and the encoder once per frame: 64 pictures for 4
    // frames. They come in frame order, so frame 2 owns pictures 32 to 47.
    ASSERT_EQ(rasterizer.pictures.size(), 4u * 16);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::vector<double> times;
        for (std::size_t k = 0; k < 16; ++k) times.push_back(rasterizer.pictures[i * 16 + k].sceneTime);
        // Earliest first, 1/960 s apart, the last at the frame's own time;
        // frame 0's all clamp to 0.
        EXPECT_NEAR(times.back(), double(i) / 60, 1e-9);
        // Only frame 0 reaches back before the start of the video and needs the clamp; frame 1's
        // earliest sub-frame is already at 1/960 s.
        for (std::size_t k = 0; k < 16; ++k) EXPECT_NEAR(times[k], std::max(0.0, double(i) / 60 - double(15 - k) / 960), 1e-9) << k;
        // Every byte the rounded mean of the sub-frames' bytes.
        const QByteArray &rows = encoder.frames[i].rows;
        for (qsizetype k = 0; k < rows.size(); ++k) {
            double sum = 0;
            for (double t : times) sum += KesRecordingFrameRasterizer::byteAt(std::size_t(k), t);
            // The mean is rounded to the nearest value, halves upwards: a sum of 2040 gives 127.5
            // and so 128, where cutting the fraction off would give 127 and darken the picture a
            // little.
            ASSERT_EQ(static_cast<unsigned char>(rows[k]), static_cast<unsigned char>(std::lround(sum / 16))) << k;
        }
    }
    // Frame 0 equals the sharp frame.
    for (qsizetype k = 0; k < encoder.frames[0].rows.size(); ++k)
        ASSERT_EQ(static_cast<unsigned char>(encoder.frames[0].rows[k]), KesRecordingFrameRasterizer::byteAt(std::size_t(k), 0));
    // None: one picture per frame (1 and 0 alike).
    for (const std::int64_t none : {1, 0}) {
        rasterizer.pictures.clear();
        const KesVideoRendererPtr sharp = renderer(samplesAt(model, {0, 0.05}));
        sharp->setMotionBlurFrames(none);
        run(sharp);
        EXPECT_EQ(rasterizer.pictures.size(), 4u) << none;
    }
}

TEST_F(VideoRenderer, TheWatermarkBandLiesBelowTheSceneAndLiftsTheCursor)
{
    // With no size given the scene measures 375 × 667 points, the base of the sizes below.
    const KesModelPtr phone = kesModel({kesMovingBoxScene("Home", 1)});
    const KesVideoRendererPtr made = KesVideoRenderer::rendererWithSamples(samplesAt(phone, {0, 1}));
    made->setSceneScale(2);
    EXPECT_EQ(made->sceneSize(), cg::Size(375, 667));
    EXPECT_EQ(made->pictureSize(), cg::Size(750, 1334));
    made->setCursorType(KesRecordingCursorType_Arrow);
    const auto s0 = pointerSample(0, {100, 200}, false, 1), s1 = pointerSample(1, {300, 400}, false, 1);
    // Halfway between the samples the pointer is at (200, 300). The y axis runs upwards, so the
    // image's top edge lies 25 above the pointer, at 325, and its origin 50 below that, at 275.
    // The frame is in scene points: the scale of 2 does not enter.
    const cg::Rect plain = made->cursorFrameForSample(*s0, *s1, 0.5, {50, 50});
    // Hot spot (25, 25) from the picture's top-left, at the interpolated point.
    EXPECT_EQ(plain, cg::Rect(200 - 25, 300 + 25 - 50, 50, 50));
    made->setIncludeWatermark(true);
    // The band is 20 points high, so at scale 2 the picture grows by 40, from 1334 to 1374, and
    // the scene keeps its own part.
    EXPECT_EQ(made->pictureSize(), cg::Size(750, 1374));
    // The lift is 20, not 40, because cursor frames are in points. Without it the cursor would sit
    // 20 points too low against the scene above the band.
    EXPECT_EQ(made->cursorFrameForSample(*s0, *s1, 0.5, {50, 50}), plain.offsetBy(0, 20));
    // A fraction stays in the size; the encoder rounds it up.
    made->setSceneScale(1.5);
    // 687 points at 1.5 are 1030.5, and the renderer hands out that half unrounded.
    EXPECT_DOUBLE_EQ(made->pictureSize().height, (667 + 20) * 1.5);

    // Drawn: the band in the bottom 20 points, the scene's part untouched.
    made->setSceneScale(2);
    const std::unique_ptr<cg::Context> bitmap = cg::Context::createBitmap(750, 1374);
    // An arrow is still set as the cursor, so the missing pointer in the first sample is what
    // keeps it out of the overlay and leaves the band as the only thing drawn.
    made->drawOverlayForSample(*pointerSample(0, {kNaN, 0}, false, 1), *s1, 0, cg::Rect(0, 0, 750, 1374), *bitmap);
    // Rows count from the bottom here: row 20 is in the middle of the band's 40 pixel rows, and
    // row 200 is well above them.
    EXPECT_GT(bitmap->pixelAt(375, 20).a, 0.5) << "the band";
    EXPECT_EQ(bitmap->pixelAt(375, 200).a, 0) << "above the band";
}

// The cursor's place is interpolated between two samples, and one NaN would spread through that
// sum. The cursor is therefore left out unless a cursor type is set and both samples have a whole
// position.
TEST_F(VideoRenderer, TheCursorShowsOnlyWhereBothSamplesHaveAPointer)
{
    const KesVideoRendererPtr made = KesVideoRenderer::rendererWithSamples(samplesAt(model, {0}));
    const auto at = pointerSample(0, {10, 10}, false, 1);
    EXPECT_FALSE(made->shouldRenderForSample(*at, *at)) << "no cursor type";
    made->setCursorType(KesRecordingCursorType_Touch);
    EXPECT_TRUE(made->rendersCursor());
    EXPECT_TRUE(made->shouldRenderForSample(*at, *at));
    // One missing coordinate is enough to count as no pointer, and it does not matter which of the
    // two samples lacks it.
    for (const KesPoint2D missing : {KesPoint2D{kNaN, 10}, KesPoint2D{10, kNaN}, KesPoint2D{kNaN, kNaN}}) {
        const auto gone = pointerSample(0, missing, false, 1);
        EXPECT_FALSE(made->shouldRenderForSample(*gone, *at));
        EXPECT_FALSE(made->shouldRenderForSample(*at, *gone));
    }
}

// Progress runs from 0 to 1 over the first 0.15 s of a press and from 1 to 2 over the first 0.15 s
// of a release, then holds. While both samples share a state their durations are interpolated
// first: 0.05 and 0.1 at phase 0.5 give 0.075 s, so 0.075 / 0.15 = 0.5. Released for 0.075 s gives
// 1.5, and pressed for 0.225 s stays at 1.
TEST_F(VideoRenderer, CursorPressesAnimateOverTheirFirstTenthsOfASecond)
{
    struct Case {
        bool pressed0, pressed1;
        double d0, d1, phase;
        double progress;
    };
    // In the last two cases the state changes between the samples, and the expected value is that
    // of the second sample with its own duration. Just released gives 1 and just pressed gives 0;
    // interpolating the durations 1 and 0 would wrongly give a finished press.
    for (const Case &c : {Case{true, true, 0, 0.1, 0, 0}, Case{true, true, 0.15, 0.3, 0.5, 1}, Case{true, true, 0.05, 0.1, 0.5, 0.5},
                          Case{false, false, 0.075, 0.075, 0.3, 1.5}, Case{false, false, 1, 2, 1, 2}, Case{true, false, 0, 0, 0.5, 1},
                          Case{false, true, 1, 0, 0.5, 0}}) {
        SCOPED_TRACE(testing::Message() << c.pressed0 << c.pressed1 << " " << c.d0 << "→" << c.d1 << " at " << c.phase);
        const auto s0 = pointerSample(0, {0, 0}, c.pressed0, c.d0), s1 = pointerSample(1, {0, 0}, c.pressed1, c.d1);
        EXPECT_NEAR(KesVideoRenderer::cursorAnimationProgressForSample(*s0, *s1, c.phase), c.progress, 1e-12);
    }
    const KesVideoRendererPtr made = KesVideoRenderer::rendererWithSamples(samplesAt(model, {0}));
    struct Cursor {
        KesRecordingCursorType type;
        cg::Point hotSpot;
        bool image;
    };
    // The last value is cast from a plain number. It is expected to behave like no cursor, with a
    // zero hot spot and no image, and not to stop the program.
    for (const Cursor &c : {Cursor{KesRecordingCursorType_None, {0, 0}, false}, Cursor{KesRecordingCursorType_Arrow, {25, 25}, true},
                            Cursor{KesRecordingCursorType_Touch, {25, 25}, true}, Cursor{KesRecordingCursorType(7), {0, 0}, false}}) {
        SCOPED_TRACE(long(c.type));
        made->setCursorType(c.type);
        EXPECT_EQ(made->hotSpotForCursor(), c.hotSpot);
        cg::Size size{0, 0};
        EXPECT_EQ(made->imageForCursorIsPressed(false, 2, &size) != nullptr, c.image);
    }
    // The arrow is drawn in the record colour.
    made->setCursorType(KesRecordingCursorType_Arrow);
    cg::Size size{0, 0};
    const cg::ImagePtr arrow = made->imageForCursorIsPressed(true, 1, &size);
    ASSERT_TRUE(arrow);
    const KesArtColorPtr &record = KesArtSheet::recordColor();
    ASSERT_TRUE(record);
    // ARGB32 is not premultiplied, so the channels compared below are the colour itself and not
    // the colour times its alpha.
    const QImage picture = arrow->qImage().convertToFormat(QImage::Format_ARGB32);
    bool found = false;
    for (int y = 0; y < picture.height() && !found; ++y)
        for (int x = 0; x < picture.width() && !found; ++x) {
            const QRgb p = picture.pixel(x, y);
            // Only fully opaque pixels count, since the soft edge of a shape holds blends. The
            // colour is expected at 255, 112, 113, and 3 steps either way allow for rounding on
            // its way through drawing and conversion. One such pixel ends the search.
            found = qAlpha(p) == 255 && std::abs(qRed(p) - 255) <= 3 && std::abs(qGreen(p) - 112) <= 3 && std::abs(qBlue(p) - 113) <= 3;
        }
    EXPECT_TRUE(found) << "no pixel of the record colour in the arrow";
}

TEST_F(VideoRenderer, CancellingStopsTheMovieLeavesNoFileAndKeepsTheFirstHandler)
{
    const KesVideoRendererPtr made = renderer(samplesAt(model, {0, 1}));
    // Idle: nothing happens.
    int idleCalls = 0;
    // With no export to cancel the handler is dropped, neither called at once nor kept for a later
    // export; the count is checked again after the real cancellation.
    made->cancelExportWithCompletion([&] { ++idleCalls; });
    EXPECT_FALSE(made->isCancelled());

    auto ended = std::make_shared<Ended>();
    int first = 0, second = 0;
    const KesProgressPtr progress = made->beginExportWithCompletion([ended](const QUrl &, const std::optional<KesError> &) { ++ended->completions; });
    // Cancelling from inside a progress callback is the hard case, as the export is then in the
    // middle of reporting its own work. The callback uses the test's locals by reference, so the
    // wait below must finish before they go.
    progress->addCallback([&](const KesProgressSource &p, double) {
        // A tenth of the way in, the movie has been started but is far from its 61 frames. The
        // second condition keeps later callbacks from cancelling again.
        if (p.progress() > 0.1 && !made->isCancelled()) {
            made->cancelExportWithCompletion([&] { ++first; });
            // A second cancellation while the first is pending must not replace its handler: the
            // first one is called once, this one not at all.
            made->cancelExportWithCompletion([&] { ++second; });
        }
    });
    progress->waitUntilFinishedButProcessCurrentRunLoop();
    // The cancel handler takes the place of the completion, so a caller hears of the end through
    // one of them and not through both.
    EXPECT_EQ(ended->completions, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(idleCalls, 0);
    EXPECT_LT(encoder.frames.size(), 61u);
    EXPECT_FALSE(QFileInfo::exists(encoder.path)) << "the cancelled movie stays";
    EXPECT_TRUE(progress->isFinished());
    EXPECT_FALSE(made->isExporting());
    // The cancelled state belongs to the one export. Were it to stay set, the renderer could not
    // be told from one still cancelling, and the export below starts from this idle state.
    EXPECT_FALSE(made->isCancelled());
    EXPECT_EQ(made->context(), nullptr);

    // Idle again: the same renderer exports anew.
    encoder.frames.clear();
    const auto again = run(made);
    EXPECT_EQ(again->completions, 1);
    EXPECT_EQ(encoder.frames.size(), 61u);
    // A successful movie stays in the temporary folder after the export, since the completion
    // hands on its address and not its contents.
    EXPECT_TRUE(QFileInfo::exists(again->url.toLocalFile()));
    EXPECT_EQ(QFileInfo(again->url.toLocalFile()).dir().path(), folder->path());
    EXPECT_EQ(QFileInfo(again->url.toLocalFile()).suffix(), QStringLiteral("mp4"));
}

// A movie the writer could not finish, or a frame that could not be
// pictured, is never handed on as good: the completion gets the error and
// the partial file is gone.
TEST_F(VideoRenderer, AFailedMovieIsDeletedAndItsErrorReachesTheCompletion)
{
    for (const bool writerFails : {true, false}) {
        SCOPED_TRACE(writerFails ? "the writer fails" : "a frame cannot be pictured");
        // Exactly one double fails in each pass, so this must be reset to no error in the second,
        // or the writer's failure would hide the rasterizer's.
        encoder.failWith = writerFails ? std::optional<KesError>(KesError{QStringLiteral("Writer"), 28, QStringLiteral("No space left on device"), {}})
                                       : std::nullopt;
        rasterizer.fails = !writerFails;
        const KesVideoRendererPtr made = renderer(samplesAt(model, {0, 0.1}));
        const auto ended = run(made);
        // A failure still ends in the completion, once and with an error, unlike a cancellation,
        // which never reaches it.
        ASSERT_EQ(ended->completions, 1);
        ASSERT_TRUE(ended->error);
        // The writer's message is chosen by the test and must arrive unchanged. For the frame that
        // cannot be pictured only the presence of an error is required.
        if (writerFails) {
            EXPECT_EQ(ended->error->message, QStringLiteral("No space left on device"));
        }
        EXPECT_FALSE(QFileInfo::exists(ended->url.toLocalFile()));
        EXPECT_FALSE(made->isExporting());
        EXPECT_TRUE(lastProgress->isFinished());
    }
}

// An export reads its settings while it runs, and a change halfway would give frames of different
// sizes or timing in one movie. The setters listed here therefore assert that no export is
// running.
TEST_F(VideoRenderer, SettingsAreLockedWhileExporting)
{
    const KesVideoRendererPtr made = renderer(samplesAt(model, {0, 1}));
    const KesProgressPtr progress = made->beginExportWithCompletion([](const QUrl &, const std::optional<KesError> &) {});
    // Each change is wrapped in a function so that the assertion is raised inside the check in the
    // loop and not while the table is built. Beginning again is in the list because a renderer
    // runs one export at a time.
    const std::vector<std::pair<const char *, std::function<void()>>> locked = {
        {"format", [&] { made->setVideoFormat(KesVideoEncoderFormat_ProRes); }},
        {"scale", [&] { made->setSceneScale(2); }},
        {"frame rate", [&] { made->setFrameRate(30); }},
        {"watermark", [&] { made->setIncludeWatermark(true); }},
        {"author", [&] { made->setWatermarkAuthor(QStringLiteral("Ann")); }},
        {"cursor", [&] { made->setCursorType(KesRecordingCursorType_Arrow); }},
        {"begin again", [&] { made->beginExportWithCompletion(nullptr); }},
    };
    for (const auto &[what, change] : locked) {
        SCOPED_TRACE(what);
        EXPECT_KES_ASSERTION(change(), "!self.isExporting");
    }
    made->setMotionBlurFrames(4); // not locked
    // A cancellation without a handler is allowed. The export has to be over before the test
    // returns, because the doubles it works with go with the fixture.
    made->cancelExportWithCompletion(nullptr);
    progress->waitUntilFinishedButProcessCurrentRunLoop();
    // The renderer needs at least one sample: its reference time is the first sample's, so an
    // empty list is refused when the renderer is made.
    EXPECT_KES_ASSERTION(KesVideoRenderer::rendererWithSamples({}), "samples.count > 0");
}

TEST_F(VideoRenderer, SamplesOfASceneSpanItsAnimation)
{
    const KesContextPtr context = KesContext::emptyContext()->replacingModel(kesModel({kesMovingBoxScene("Home", 1.25), kesMovingBoxScene("Still", 0)}));
    struct Case {
        const char *scene;
        double end;
    };
    for (const Case &c : {Case{"Home", 1.25}, Case{"Still", 0}}) {
        SCOPED_TRACE(c.scene);
        // There are two samples, start and end, even for a scene with no animation, where both lie
        // at 0. The renderer then needs no special case for still scenes.
        const KesVideoRendererSampleArray samples = KesVideoRendererSample::samplesForAnimationOfSceneNamed(QString::fromUtf8(c.scene), *context);
        ASSERT_EQ(samples.size(), 2u);
        const double expected[2] = {0, c.end};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(samples[i]->sampleTime(), expected[i]);
            EXPECT_EQ(samples[i]->sceneTime(), expected[i]);
            EXPECT_EQ(samples[i]->model(), context->model());
            EXPECT_EQ(samples[i]->sceneName(), QString::fromUtf8(c.scene));
            // No pointer was recorded for an animation, and the NaN keeps the cursor out even if a
            // cursor type is set.
            EXPECT_TRUE(std::isnan(samples[i]->cursorPosition().x));
            EXPECT_FALSE(samples[i]->isCursorPressed());
        }
        // At the default 60 frames a second 1.25 s give 60 * 1.25 + 1 = 76 frames, and the still
        // scene gives one.
        EXPECT_EQ(KesVideoRenderer(samples).frameCount(), std::int64_t(60 * c.end + 1));
    }
    // The sample search resumes where it stopped, stepping either way, and
    // answers the list's ends beyond them.
    KesVideoRenderer search(samplesAt(model, {0, 1, 2, 3}));
    // The order of these times matters, as each search starts from the index the last one left.
    // From 0 it steps forward to 2, then back to 1. The answer is the last sample not after the
    // time and not the nearest one, so 2.999 gives 2 and only 3 itself gives 3.
    for (const auto &[t, index] : std::vector<std::pair<double, std::int64_t>>{{0, 0}, {2.5, 2}, {1.5, 1}, {-1, 0}, {2.999, 2}, {3, 3}, {9, 3}}) {
        EXPECT_EQ(search.indexOfSampleBeforeVideoTime(t), index) << t;
        EXPECT_EQ(search.lastSampleIndex(), index);
    }
    // Unlike the search, which is held to the ends of the list, a lookup by index answers null
    // outside 0 to 3.
    EXPECT_EQ(search.sampleForIndex(4), nullptr);
    EXPECT_EQ(search.sampleForIndex(-1), nullptr);
}
