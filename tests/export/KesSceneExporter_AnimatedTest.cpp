// The animated kinds: the PNG sequence, the GIF and the two movies, each
// read back by the tools that read them (Qt's PNG reader, ffprobe, ffmpeg).

#include "export/KesExportFileResource.h"
#include "export/KesSceneExporter_AnimatedGIF.h"
#include "export/KesSceneExporter_Movie.h"
#include "export/KesSceneExporter_SequencePNG.h"

#include "KesExportTestDoubles.h"
#include "KesExportTestScenes.h"
#include "KesTestFFprobe.h"
#include "KesTestGPU.h"
#include "KesTestImageComparison.h"
#include "KesTestSupport.h"
#include "Orvo/Device/OrvoRasterizer.h"
#include "model/KesModel.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {

// Naming the format makes Qt use its PNG reader alone. Bytes it cannot read leave a null image,
// which the callers' size checks catch. The conversion gives the picture the same premultiplied
// layout as offscreen(), so the two can be compared pixel by pixel.
QImage sequenceFramePNG(const QByteArray &data)
{
    QImage image;
    image.loadFromData(data, "PNG");
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// mkpath(".") makes the folder itself and succeeds when it is already there, so each test may ask
// for a path without caring which ran first.
QString animatedPicturePath(const QString &name)
{
    const QDir dir(QDir::temp().filePath(QStringLiteral("tirra-export-pictures")));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

// The file a resource writes, in the folder.
QString written(const KesSceneExporterResource &resource, const QTemporaryDir &dir)
{
    // The name comes from the exporter, so two exports named alike share one path in the folder. A
    // test has to finish reading the first before it writes the second.
    const QString path = dir.filePath(resource.name);
    // A resource carries either a file on disk, as the movies do, or its bytes. The checks are
    // EXPECT and not ASSERT because an ASSERT can only return from a void function; after a failed
    // write the path is still returned.
    if (resource.file) EXPECT_TRUE(resource.file->writeToFileAtomically(path));
    else EXPECT_TRUE(KesExportDataResource(resource.data).writeToFileAtomically(path));
    return path;
}

// Fixture for the tests that export a scene. Call placed() first: it fills the context that the
// exporters are given and that offscreen() reads. Each further call replaces that context, so
// compare a scene with its offscreen render before placing the next one.
class AnimatedExporters : public KesGPUTest {
private:
    // Made when the fixture is constructed, before SetUp() changes TMPDIR, so this folder itself
    // lies in the shared temporary folder. It is removed with the fixture.
    QTemporaryDir m_ownTemp;
    QByteArray m_sharedTemp;
    // Kept beside the value because qgetenv() answers an empty array both for an unset variable
    // and for an empty one, and TearDown() has to tell them apart.
    bool m_hadSharedTemp = false;

protected:
    // The exporters' private folders are looked for in a temporary folder of
    // the test's own: other tests running beside it make theirs in the
    // shared one.
    void SetUp() override
    {
        KesGPUTest::SetUp();
        kesEnsureExportTestApplication();
        // Saved before the assertion below. GoogleTest runs TearDown() even when SetUp() fails,
        // and it would otherwise put back a value that was never read.
        m_sharedTemp = qgetenv("TMPDIR");
        m_hadSharedTemp = qEnvironmentVariableIsSet("TMPDIR");
        ASSERT_TRUE(m_ownTemp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_ownTemp.path()));
    }
    void TearDown() override
    {
        // A variable that was unset is removed again, since an empty TMPDIR is not the same as
        // none for the tests that follow in this process.
        if (m_hadSharedTemp) qputenv("TMPDIR", m_sharedTemp);
        else qunsetenv("TMPDIR");
        KesGPUTest::TearDown();
    }
    KesScenePtr placed(const KesScenePtr &scene) { return kesPlacedExportScenes(context, {scene}); }
    // The scene's offscreen render at the time and scale.
    QImage offscreen(const KesScenePtr &scene, double time, double scale)
    {
        const auto rasterizer = OrvoRasterizer::rasterizerForSceneSize({scene->sizeWithoutContext().width, scene->sizeWithoutContext().height}, scale);
        // The time is set in the context's settings under the scene's name, so a render at another
        // time needs a new context and leaves the fixture's own untouched.
        const KesContextPtr at = context->replacingSettings(context->settings()->replacingTime(time, scene->name()));
        const cg::ImagePtr image = rasterizer->imageOfScene(scene, scale, true, *at);
        // This QImage only borrows the bytes of `image`, which is released on return; copy() gives
        // the caller pixels of its own. Rows are taken as four bytes a pixel with no padding
        // between them.
        return QImage(reinterpret_cast<const uchar *>(image->data().constData()), int(image->width()), int(image->height()), QImage::Format_ARGB32_Premultiplied)
            .copy();
    }

    KesContextPtr context;
    // Where written() puts the exported files, kept apart from the temporary folder that the
    // exporters work in.
    QTemporaryDir dir;
};

} // namespace

// Only names and kinds are asked for, so no device is needed. The sequence takes the end times 60,
// rounded up, plus one: 1.005 s is 60.3, so 61 + 1 = 62 frames. The pattern has one # for each
// digit of the frame count, not of the last index: 10 frames end at Home-9.png and still give two.
// The file names themselves are not padded with zeros.
TEST(AnimatedExporterNames, FramesAndPatternNames)
{
    const KesContextPtr context = KesContext::emptyContext();
    const auto sequence = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_SequencePNG>(1);
    struct Case {
        double end;
        std::uint64_t frames;
        const char *pattern;
    };
    // 9 and 10 frames at 60 a second: ends of 8/60 and 9/60.
    for (const Case &c : {Case{0, 1, "Home-#.png"}, Case{8.0 / 60, 9, "Home-#.png"}, Case{9.0 / 60, 10, "Home-##.png"}, Case{1, 61, "Home-##.png"},
                          Case{1.005, 62, "Home-##.png"}}) {
        SCOPED_TRACE(c.end);
        // Starts null and is filled by the call below, so it may be dereferenced only after that.
        KesContextPtr placedContext;
        const KesScenePtr scene = kesPlacedExportScenes(placedContext, {kesMovingBoxScene("Home", c.end)});
        EXPECT_EQ(sequence->singleFilenameForScene(*scene, *placedContext), QString::fromUtf8(c.pattern));
        const QStringList names = sequence->allFilenamesForScene(*scene, *placedContext);
        ASSERT_EQ(std::uint64_t(names.size()), c.frames);
        EXPECT_EQ(names.front(), QStringLiteral("Home-0.png"));
        EXPECT_EQ(names.back(), QStringLiteral("Home-%1.png").arg(c.frames - 1));
    }
    struct Kind {
        KesSceneExporterPtr exporter;
        std::int64_t kind;
        const char *extension, *className;
    };
    for (const Kind &k : {Kind{sequence, 11, "png", "KesSceneExporter_SequencePNG"},
                          Kind{KesSceneExporter::defaultExporterWithScale<KesSceneExporter_AnimatedGIF>(1), 12, "gif", "KesSceneExporter_AnimatedGIF"},
                          Kind{KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieMP4>(1), 17, "mp4", "KesSceneExporter_MovieMP4"},
                          Kind{KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieProRes>(1), 18, "mov", "KesSceneExporter_MovieProRes"}}) {
        SCOPED_TRACE(k.className);
        EXPECT_EQ(k.exporter->kind(), k.kind);
        EXPECT_EQ(k.exporter->extension(), QString::fromUtf8(k.extension));
        // The name is read from a clone, so a kind whose clone() answers another class fails here
        // too.
        EXPECT_EQ(k.exporter->clone()->className(), QString::fromUtf8(k.className));
    }
    const auto movie = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieMP4>(1);
    EXPECT_EQ(QFileInfo(movie->temporaryFileURL().toLocalFile()).suffix(), QStringLiteral("mp4"));
    // Each call answers a new URL, so code that needs the same file twice has to keep the first
    // answer.
    EXPECT_NE(movie->temporaryFileURL(), movie->temporaryFileURL());
}

// At scale 2 the 60 × 40 scene gives 120 × 80 pixels. Frame i is compared with an independent
// render at i / 60 s, so frame 30 has to show the scene at 0.5 s.
TEST_F(AnimatedExporters, ASequenceIsOnePNGPerFrameAtItsSceneTime)
{
    if (!device) return;
    const KesScenePtr scene = placed(kesMovingBoxScene("Home", 1, {60, 40}));
    const auto exporter = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_SequencePNG>(2);
    KesRecordingExportDelegate delegate;
    KesError error;
    const KesSceneExporterResources resources = exporter->allResourcesForScene(*scene, *context, &delegate, &error);
    // An ASSERT, because the loop below indexes up to frame 60.
    ASSERT_EQ(resources.size(), 61u) << error.message.toStdString();
    EXPECT_EQ(delegate.calls.front(), QStringLiteral("frames 61"));
    // The opening call "frames 61" is in the same log, so the count is of entries that are exactly
    // "frame"; otherwise it would be 62.
    EXPECT_EQ(delegate.count(QStringLiteral("frame")), 61);
    EXPECT_EQ(delegate.calls.back(), QStringLiteral("end exporter"));
    for (const std::size_t i : {std::size_t(0), std::size_t(30), std::size_t(60)}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(resources[i].name, QStringLiteral("Home-%1.png").arg(i));
        const QImage png = sequenceFramePNG(resources[i].data);
        ASSERT_EQ(png.size(), QSize(120, 80));
        EXPECT_TRUE(kesImagesMatch(png, offscreen(scene, double(i) / 60, 2), {.channelTolerance = 2}));
    }
    sequenceFramePNG(resources[30].data).save(animatedPicturePath(QStringLiteral("sequence-frame-30.png")));
    // The box moved between the first frame and the last.
    EXPECT_NE(sequenceFramePNG(resources[0].data), sequenceFramePNG(resources[60].data));

    // A still scene is one frame; an end of 1.005 s takes 62.
    for (const auto &[end, frames] : std::vector<std::pair<double, std::size_t>>{{0, 1}, {1.005, 62}}) {
        // Only the number of frames matters here, so the scene is small. The exporter also has to
        // work without a delegate.
        const KesScenePtr other = placed(kesMovingBoxScene("Home", end, {8, 8}));
        EXPECT_EQ(exporter->allResourcesForScene(*other, *context, nullptr).size(), frames) << end;
    }
}

TEST_F(AnimatedExporters, CancellingASequenceDropsEveryFrame)
{
    if (!device) return;
    const KesScenePtr scene = placed(kesMovingBoxScene("Home", 1, {20, 20}));
    KesRecordingExportDelegate delegate;
    delegate.cancelAfterFrames = 5;
    for (const KesSceneExporterPtr &exporter : {KesSceneExporterPtr(KesSceneExporter::defaultExporterWithScale<KesSceneExporter_SequencePNG>(1)),
                                                KesSceneExporterPtr(KesSceneExporter::defaultExporterWithScale<KesSceneExporter_AnimatedGIF>(1))}) {
        SCOPED_TRACE(exporter->className().toStdString());
        // One delegate serves both exporters. Without clearing the log and the frame counter, the
        // GIF would start with the five frames of the sequence already counted.
        delegate.calls.clear();
        delegate.frames = 0;
        EXPECT_TRUE(exporter->allResourcesForScene(*scene, *context, &delegate).empty());
        EXPECT_EQ(delegate.count(QStringLiteral("frames 61")), 1);
        EXPECT_EQ(delegate.count(QStringLiteral("end exporter")), 1);
        // The frames stop being told at the cancel, while "end exporter" still comes once. A
        // cancelled movie differs: it tells of all its frames.
        EXPECT_EQ(delegate.count(QStringLiteral("frame")), 5);
    }
}

// The loop extension is looked for as 16 bytes: eleven letters, the four escaped bytes and the
// literal's own closing zero, which is the block's terminator. The length is given because the
// bytes contain zeros, where a plain C string would end.
TEST_F(AnimatedExporters, AGIFLoopsForeverWithTheNearestDelayToAFrame)
{
    if (!device) return;
    const KesScenePtr scene = placed(kesMovingBoxScene("Home", 1, {60, 40}));
    const auto exporter = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_AnimatedGIF>(1);
    KesRecordingExportDelegate delegate;
    const KesSceneExporterResources resources = exporter->allResourcesForScene(*scene, *context, &delegate);
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].name, QStringLiteral("Home.gif"));
    EXPECT_EQ(delegate.count(QStringLiteral("frame")), 61);
    // The loop extension with a count of 0: forever.
    EXPECT_TRUE(resources[0].data.contains(QByteArray("NETSCAPE2.0\x03\x01\x00\x00", 16)));
    const QString path = written(resources[0], dir);
    QFile::copy(path, animatedPicturePath(QStringLiteral("animated.gif")));
    // Everything above works on the exporter's own bytes, so it is checked even where ffprobe is
    // missing.
    if (!kesTestFFprobeAvailable()) GTEST_SKIP() << "ffprobe is not installed";
    // The 61 frames last 61 × 0.02 = 1.22 s in the file, longer than the 61 / 60 = 1.017 s they
    // take in the scene.
    const KesTestFFprobe probe = kesTestFFprobe(path);
    ASSERT_TRUE(probe.ok) << probe.message.toStdString();
    EXPECT_EQ(probe.codec, QStringLiteral("gif"));
    EXPECT_EQ(probe.frames, 61);
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(60, 40));
    // 2 hundredths a frame, the nearest a GIF stores to 1/60 s.
    EXPECT_NEAR(probe.duration, 1.22, 0.005);
    // Frames count from 0, so 60 is the last of the 61 and shows the scene at 1 s.
    const QImage last = kesTestFFmpegFrame(path, 60);
    ASSERT_FALSE(last.isNull());
    // A GIF frame has a palette of at most 256 colours, so the match is looser than for a PNG: 24
    // a channel, with up to 60 pixels allowed beyond that.
    EXPECT_TRUE(kesImagesMatch(last.convertToFormat(QImage::Format_ARGB32_Premultiplied), offscreen(scene, 1, 1), {.channelTolerance = 24, .pixelBudget = 60}));

    // A still scene: one frame.
    const KesScenePtr still = placed(kesMovingBoxScene("Home", 0, {20, 20}));
    // This file is also named Home.gif and takes the place of the first one, which is no longer
    // read by now.
    const QString stillPath = written(exporter->allResourcesForScene(*still, *context, nullptr).at(0), dir);
    EXPECT_EQ(kesTestFFprobe(stillPath).frames, 1);
}

// At 30 frames a second the 1 s scene gives 30 + 1 = 31 frames, lasting 31 / 30 = 1.033 s. The
// picture is 750 × 1334 at scale 2, and a watermark author adds a band of 40 pixels below it,
// making 1374.
TEST_F(AnimatedExporters, MoviesAreTheAnimationAtTheFrameRateWithTheBandForAnAuthor)
{
    if (!device) return;
    if (!kesTestFFprobeAvailable()) GTEST_SKIP() << "ffprobe is not installed";
    const KesScenePtr scene = placed(kesMovingBoxScene("Home", 1));
    struct Case {
        const char *name;
        KesSceneExporterPtr exporter;
        const char *file, *codec, *profile;
        QSize size;
        int frames;
        double duration;
    };
    // Each exporterByChanging… call answers another exporter, so the cases can derive theirs from
    // this one without affecting each other.
    const auto mp4 = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieMP4>(2)->exporterByChangingFrameRate(30);
    const auto prores = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieProRes>(2)->exporterByChangingFrameRate(30);
    // An author that is set but empty still gets the band; only an exporter that was never given
    // one leaves it out. That is why the first two cases differ in height.
    const Case cases[] = {
        {"MP4, no author", mp4, "Home.mp4", "h264", "High", QSize(750, 1334), 31, 1.033},
        {"MP4, the empty author", mp4->exporterByChangingWatermarkAuthor(QString()), "Home.mp4", "h264", "High", QSize(750, 1374), 31, 1.033},
        {"MP4, Ann", mp4->exporterByChangingWatermarkAuthor(QStringLiteral("Ann")), "Home.mp4", "h264", "High", QSize(750, 1374), 31, 1.033},
        {"ProRes", prores, "Home.mov", "prores", "4444", QSize(750, 1334), 31, 1.033},
    };
    std::vector<QImage> bands;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KesRecordingExportDelegate delegate;
        KesError error;
        const KesSceneExporterResources resources = c.exporter->allResourcesForScene(*scene, *context, &delegate, &error);
        ASSERT_EQ(resources.size(), 1u) << error.message.toStdString();
        EXPECT_EQ(resources[0].name, QString::fromUtf8(c.file));
        // An ASSERT, because the file is dereferenced further down for its folder.
        ASSERT_TRUE(resources[0].file) << "a movie stays on disk";
        EXPECT_TRUE(resources[0].data.isEmpty());
        EXPECT_EQ(delegate.calls.front(), QStringLiteral("frames 31"));
        EXPECT_EQ(delegate.count(QStringLiteral("frame")), 31);
        EXPECT_EQ(delegate.calls.back(), QStringLiteral("end exporter"));
        // The three MP4 cases write the same Home.mp4, so each movie is probed and read within its
        // own turn of the loop.
        const QString path = written(resources[0], dir);
        const KesTestFFprobe probe = kesTestFFprobe(path);
        ASSERT_TRUE(probe.ok) << probe.message.toStdString();
        EXPECT_EQ(probe.codec, QString::fromUtf8(c.codec));
        EXPECT_EQ(probe.profile, QString::fromUtf8(c.profile));
        EXPECT_EQ(QSize(probe.width, probe.height), c.size);
        EXPECT_EQ(probe.frames, c.frames);
        EXPECT_NEAR(probe.duration, c.duration, 0.002);
        // The first frame is the scene's picture (colour through the codec).
        const QImage first = kesTestFFmpegFrame(path, 0);
        ASSERT_EQ(first.size(), c.size);
        // The band is cut off, since the offscreen render has none.
        const QImage scenePart = first.copy(0, 0, 750, 1334).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The codecs lose some colour: 24 a channel is allowed, and one pixel in a hundred, here
        // 10005, may differ by more.
        EXPECT_TRUE(kesImagesMatch(scenePart, offscreen(scene, 0, 2), {.channelTolerance = 24, .pixelBudget = 750 * 1334 / 100}));
        if (c.size.height() > 1334) bands.push_back(first.copy(0, 1334, 750, 40));
        // "MP4, no author" is saved as movie-MP4-no-author.png.
        first.save(animatedPicturePath(QStringLiteral("movie-%1.png").arg(QString::fromUtf8(c.name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')))));
        // The private folder goes with the resource.
        const QString folder = QFileInfo(static_cast<const KesExportFileResource &>(*resources[0].file).path()).path();
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
    // The order is that of the cases: first the empty author's band, then Ann's.
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_NE(bands[0], bands[1]) << "the band names Ann only when she is the author";
}

// The movie kinds hand the renderer the exporter's settings; a movie the
// writer could not make is an error naming the file, never a resource.
TEST_F(AnimatedExporters, MoviesSetUpTheRendererAndReportAFailedMovie)
{
    // The recording rasterizer and encoder take the place of the real ones, so this test runs
    // without looking for a device.
    const KesScenePtr scene = placed(kesMovingBoxScene("Home", 1.005, {20, 10}));
    const auto folder = KesExportFileResource::makePrivateFolder();
    ASSERT_TRUE(folder);
    const auto movie = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieMP4>(3);
    struct Case {
        bool blur;
        std::int64_t subFrames;
        std::size_t pictures;
    };
    // With blur each frame is drawn from 16 pictures, so 61 frames need 61 × 16 = 976; without it
    // each frame is one picture.
    for (const Case &c : {Case{true, 16, 61 * 16}, Case{false, 0, 61}}) {
        SCOPED_TRACE(c.blur);
        // The changing methods answer the base exporter type, while rendererForScene() and
        // resourcesFromRenderer() are reached through the movie class. The cast is unchecked and
        // holds because a changed exporter keeps its kind.
        const auto exporter = std::static_pointer_cast<const KesSceneExporter_Movie>(movie->exporterByChangingMotionBlur(c.blur));
        const KesVideoRendererPtr renderer = exporter->rendererForScene(*scene, *context, folder);
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->motionBlurFrames(), c.subFrames);
        // A movie rounds 1.005 × 60 = 60.3 down before adding the first frame, giving 61, where
        // the PNG sequence rounds up.
        EXPECT_EQ(renderer->frameCount(), 61) << "the sequence has 62";
        EXPECT_EQ(renderer->sceneScale(), 3);
        EXPECT_FALSE(renderer->includeWatermark());
        EXPECT_EQ(renderer->cursorType(), KesRecordingCursorType_None);
        KesRecordingFrameRasterizer rasterizer;
        KesRecordingEncoder encoder;
        // Both have to be set before resourcesFromRenderer() runs the renderer.
        renderer->setRasterizerMaker(rasterizer.maker());
        renderer->setEncoderStarter(encoder.starter());
        KesRecordingExportDelegate delegate;
        KesError error;
        const KesSceneExporterResources resources = exporter->resourcesFromRenderer(renderer, QStringLiteral("Home.mp4"), folder, &delegate, &error);
        EXPECT_EQ(rasterizer.pictures.size(), c.pictures);
        ASSERT_EQ(resources.size(), 1u) << error.message.toStdString();
        // Progress counts finished frames, not the pictures blended into them, so it is 61 in both
        // cases.
        EXPECT_EQ(delegate.count(QStringLiteral("frame")), 61);
    }
    // The writer fails: no resource, the file named, no movie left.
    const auto exporter = std::static_pointer_cast<const KesSceneExporter_Movie>(movie);
    const KesVideoRendererPtr renderer = exporter->rendererForScene(*scene, *context, folder);
    KesRecordingFrameRasterizer rasterizer;
    KesRecordingEncoder encoder;
    encoder.failWith = KesError{QStringLiteral("Writer"), 28, QStringLiteral("No space left on device"), {}};
    renderer->setRasterizerMaker(rasterizer.maker());
    renderer->setEncoderStarter(encoder.starter());
    KesRecordingExportDelegate delegate;
    KesError error;
    EXPECT_TRUE(exporter->resourcesFromRenderer(renderer, QStringLiteral("Home.mp4"), folder, &delegate, &error).empty());
    EXPECT_EQ(error.domain, KesSceneExporterErrorDomain);
    // The writer's own domain and code do not come through; its message is kept as the end of the
    // exporter's sentence.
    EXPECT_EQ(error.message, QStringLiteral("\u201CHome.mp4\u201D could not be made: No space left on device"));
    EXPECT_FALSE(QFileInfo::exists(encoder.path));
    // A failed export closes with the same last call as a finished one, so a delegate can rely on
    // it to end its progress.
    EXPECT_EQ(delegate.calls.back(), QStringLiteral("end exporter"));

    // A movie of another size type is a programming error.
    const auto byWidth = std::static_pointer_cast<const KesSceneExporter_Movie>(movie->exporterByChangingSizeType(KesSceneExporterSizeType_Width));
    EXPECT_KES_ASSERTION(byWidth->rendererForScene(*scene, *context, folder), "self.sizeType == KesSceneExporterSizeType_Scale");
}

// The 2 s scene has 2 × 60 + 1 = 121 frames, far more than the five after which the delegate
// cancels.
TEST_F(AnimatedExporters, CancellingAMovieLeavesNoFile)
{
    if (!device) return;
    const KesScenePtr scene = placed(kesMovingBoxScene("Home", 2, {40, 40}));
    KesRecordingExportDelegate delegate;
    delegate.cancelAfterFrames = 5;
    const auto movie = KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieMP4>(1);
    // Listed before the export and compared after it. SetUp() has pointed the temporary folder at
    // the test's own, so folders made by tests running beside this one cannot disturb the
    // comparison.
    const auto before = QDir::temp().entryList({QStringLiteral("tirra-export-*")}, QDir::Dirs);
    EXPECT_TRUE(movie->allResourcesForScene(*scene, *context, &delegate).empty());
    EXPECT_EQ(delegate.count(QStringLiteral("frames 121")), 1);
    EXPECT_EQ(delegate.count(QStringLiteral("end exporter")), 1);
    // Every frame is heard, the skipped ones when the progress finishes.
    EXPECT_EQ(delegate.count(QStringLiteral("frame")), 121);
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("tirra-export-*")}, QDir::Dirs), before) << "the private folder stays";

    // A still scene: a one-frame movie.
    const KesScenePtr still = placed(kesMovingBoxScene("Home", 0, {40, 40}));
    const KesSceneExporterResources resources = movie->allResourcesForScene(*still, *context, nullptr);
    ASSERT_EQ(resources.size(), 1u);
    // A plain return and not a skip: the cancelling has been checked by now, and only the frame
    // count needs ffprobe.
    if (!kesTestFFprobeAvailable()) return;
    EXPECT_EQ(kesTestFFprobe(written(resources[0], dir)).frames, 1);
}
