/*
 * Checks how a provider turns an export kind and a list of scenes into exporters, file names and
 * finished resources. Scenes are first placed in a context and then read back from its model, and
 * the provider gets both. The tests of kinds and names draw nothing; the picture tests need a GPU
 * device and return early without one. A recording delegate notes the messages in order and can
 * cancel part of the way, which must leave the result empty, just as a failed picture does.
 */
#include "export/KesSceneExporterResourcesProvider.h"

#include "KesExportTestDoubles.h"
#include "KesExportTestScenes.h"
#include "KesTestGPU.h"
#include "KesTestSupport.h"
#include "export/KesSceneExporter_AnimatedGIF.h"
#include "export/KesSceneExporter_Movie.h"
#include "export/KesSceneExporter_PDF.h"
#include "export/KesSceneExporter_PNG.h"
#include "export/KesSceneExporter_SequencePNG.h"

#include <QtGui/QImage>

namespace {

// Takes the kind first so that tests of the exporter choice can leave out scenes, context and
// delegate; the constructor takes the scenes first.
KesSceneExporterResourcesProvider providerOf(qint64 kind, const KesSceneArray &scenes = {}, KesContextPtr context = KesContext::emptyContext(),
                                             KesSceneExporterDelegatePtr delegate = nullptr)
{
    return KesSceneExporterResourcesProvider(scenes, kind, std::move(context), std::move(delegate));
}

} // namespace

TEST(SceneExporterResourcesProvider, EachKindHasItsExporter)
{
    struct Case {
        qint64 kind;
        const char *className;
        std::int64_t frameRate;
        bool blur;
        std::optional<QString> author;
    };
    const std::optional<QString> ann = QStringLiteral("Ann");
    // All six kinds get the same request: scale 2.5, 30 frames a second, blur and an author. The
    // rows expecting 60, false and no author therefore show the defaults left in place, and just
    // the two movie kinds take the values over.
    for (const Case &c : {Case{1, "KesSceneExporter_PNG", 60, false, {}}, Case{4, "KesSceneExporter_PDF", 60, false, {}},
                          Case{11, "KesSceneExporter_SequencePNG", 60, false, {}}, Case{12, "KesSceneExporter_AnimatedGIF", 60, false, {}},
                          Case{17, "KesSceneExporter_MovieMP4", 30, true, ann}, Case{18, "KesSceneExporter_MovieProRes", 30, true, ann}}) {
        SCOPED_TRACE(c.className);
        const KesSceneExporterPtr exporter = providerOf(c.kind).sceneExporterWithScale(2.5, 30, true, ann);
        EXPECT_EQ(exporter->className(), QString::fromUtf8(c.className));
        EXPECT_EQ(exporter->kind(), c.kind);
        EXPECT_EQ(exporter->size(), 2.5);
        EXPECT_EQ(exporter->sizeType(), KesSceneExporterSizeType_Scale);
        EXPECT_EQ(exporter->suffix(), QString());
        // The still kinds and the GIF ignore the movie settings.
        EXPECT_EQ(exporter->frameRate(), c.frameRate);
        EXPECT_EQ(exporter->hasMotionBlur(), c.blur);
        EXPECT_EQ(exporter->watermarkAuthor(), c.author);
        EXPECT_EQ(providerOf(c.kind).exportersForScene(*kesScene("Home"), 2.5, 30, true, ann).size(), 1u);
    }
    // 5 is the number the SVG exporter answers and 0 that of the base class, yet the provider must
    // refuse both, as it does the unknown 99.
    for (const qint64 kind : {qint64(5), qint64(0), qint64(99)}) {
        SCOPED_TRACE(kind);
        EXPECT_KES_ASSERTION(providerOf(kind).sceneExporterWithScale(1, 60, false, std::nullopt), QStringLiteral("Export kind not handled: %1").arg(kind).toUtf8().constData());
    }
}

TEST(SceneExporterResourcesProvider, FileNamesOfEveryScene)
{
    KesContextPtr context;
    // Fills context through the reference. The scenes are then taken from its model, not from the
    // list passed in here.
    kesPlacedExportScenes(context, {kesMovingBoxScene("Home", 1.0 / 60), kesMovingBoxScene("Detail", 2.0 / 60)});
    const KesSceneArray scenes = context->model()->scenes();
    struct Case {
        qint64 kind;
        QStringList names;
    };
    // A sequence has a frame at time 0 and one at each step up to the end, numbered from 0: 1/60 s
    // gives Home-0 and Home-1, 2/60 s gives three names. The other kinds give one name a scene,
    // whatever its length.
    for (const Case &c : {Case{KesSceneExportKind_PNGSequence, {"Home-0.png", "Home-1.png", "Detail-0.png", "Detail-1.png", "Detail-2.png"}},
                          Case{KesSceneExportKind_PNG, {"Home.png", "Detail.png"}}, Case{KesSceneExportKind_PDF, {"Home.pdf", "Detail.pdf"}},
                          Case{KesSceneExportKind_AnimatedGIF, {"Home.gif", "Detail.gif"}}, Case{KesSceneExportKind_MP4, {"Home.mp4", "Detail.mp4"}},
                          Case{KesSceneExportKind_ProRes, {"Home.mov", "Detail.mov"}}}) {
        SCOPED_TRACE(c.kind);
        // The context given is not the scenes' own: names are read in the provider's.
        EXPECT_EQ(providerOf(c.kind, scenes, context).filenamesForDirectory(QUrl::fromLocalFile(QStringLiteral("/out")), KesContext::emptyContext()), c.names);
    }
}

class SceneExporterResourcesProviderPictures : public KesGPUTest {
protected:
    // An override replaces the base SetUp, so the base has to be called by hand.
    void SetUp() override
    {
        KesGPUTest::SetUp();
        kesEnsureExportTestApplication();
    }
};

TEST_F(SceneExporterResourcesProviderPictures, ScenesInOrderALaterFileReplacingAnEarlierOne)
{
    if (!device) return;
    KesContextPtr context;
    KesScenePtr slash = kesMovingBoxScene("Home", 0, {30, 20});
    slash = slash->replacingName(QStringLiteral("Home/A"));
    // The slash in "Home/A" becomes a hyphen, so the first two scenes both want Home-A.png. Their
    // sizes differ to tell them apart: at scale 2 the first would give 60 × 40 pixels and the
    // second gives 80 × 40.
    kesPlacedExportScenes(context, {slash, kesMovingBoxScene("Home-A", 0, {40, 20}), kesMovingBoxScene("Other", 0, {10, 10})});
    const auto delegate = std::make_shared<KesRecordingExportDelegate>();
    auto provider = providerOf(KesSceneExportKind_PNG, context->model()->scenes(), context, delegate);
    KesError error;
    const KesExportResources resources = provider.resourcesForScale(2, 60, false, std::nullopt, &error);
    ASSERT_EQ(resources.size(), 2u) << error.message.toStdString();
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(resources[0].first, QStringLiteral("Home-A.png"));
    EXPECT_EQ(resources[1].first, QStringLiteral("Other.png"));
    // The later scene's picture: 40 × 20 points at 2 pixels a point.
    const auto *data = dynamic_cast<const KesExportDataResource *>(resources[0].second.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(QImage::fromData(data->data(), "PNG").size(), QSize(80, 40));
    // All three scenes report in full, including the one whose file is replaced; the clash shows
    // in the resources and not in the messages.
    EXPECT_EQ(delegate->calls, (QStringList{"scenes 3", "scene Home/A 1", "frames 1", "frame", "end exporter", "end scene", "scene Home-A 1", "frames 1",
                                            "frame", "end exporter", "end scene", "scene Other 1", "frames 1", "frame", "end exporter", "end scene",
                                            "end resources"}));

    // A sequence of two scenes: every frame of the first, then of the second.
    kesPlacedExportScenes(context, {kesMovingBoxScene("Home", 1.0 / 60, {10, 10}), kesMovingBoxScene("Detail", 2.0 / 60, {10, 10})});
    auto sequence = providerOf(KesSceneExportKind_PNGSequence, context->model()->scenes(), context);
    QStringList names;
    for (const auto &[name, resource] : sequence.resourcesForScale(1, 60, false, std::nullopt)) names << name;
    EXPECT_EQ(names, (QStringList{"Home-0.png", "Home-1.png", "Detail-0.png", "Detail-1.png", "Detail-2.png"}));
}

TEST_F(SceneExporterResourcesProviderPictures, CancellingOrAFailureGivesNothing)
{
    if (!device) return;
    KesContextPtr context;
    kesPlacedExportScenes(context, {kesMovingBoxScene("A", 0, {10, 10}), kesMovingBoxScene("B", 0.5, {10, 10}), kesMovingBoxScene("C", 0, {10, 10})});
    for (const qint64 kind : {KesSceneExportKind_PNG, KesSceneExportKind_PNGSequence, KesSceneExportKind_MP4}) {
        SCOPED_TRACE(kind);
        const auto delegate = std::make_shared<KesRecordingExportDelegate>();
        // Scene A is finished by then, so the empty result shows that its file is dropped too. C
        // must not start, and the closing message for the resources must not be sent.
        delegate->cancelAtScene = 2; // while the second of three scenes exports
        auto provider = providerOf(kind, context->model()->scenes(), context, delegate);
        EXPECT_TRUE(provider.resourcesForScale(1, 30, false, std::nullopt).empty());
        EXPECT_EQ(delegate->count(QStringLiteral("end resources")), 0);
        EXPECT_EQ(delegate->count(QStringLiteral("scene C 1")), 0);
    }
    // Cancelled inside the last scene's exporter: the first scene's files are
    // not handed on either.
    {
        kesPlacedExportScenes(context, {kesMovingBoxScene("A", 0, {10, 10}), kesMovingBoxScene("B", 0.5, {10, 10})});
        const auto delegate = std::make_shared<KesRecordingExportDelegate>();
        // A ends at 0 and has a single frame, while B lasts half a second and has 31 at 60 a
        // second. A third frame can therefore come only while B is exporting.
        delegate->cancelAfterFrames = 3;
        auto provider = providerOf(KesSceneExportKind_PNGSequence, context->model()->scenes(), context, delegate);
        EXPECT_TRUE(provider.resourcesForScale(1, 60, false, std::nullopt).empty());
        EXPECT_EQ(delegate->count(QStringLiteral("scene B 1")), 1);
        EXPECT_EQ(delegate->count(QStringLiteral("end resources")), 0);
    }
    // A picture too large to make: no files, the error naming the file.
    const auto delegate = std::make_shared<KesRecordingExportDelegate>();
    kesPlacedExportScenes(context, {kesMovingBoxScene("Small", 0, {10, 10}), kesMovingBoxScene("Huge", 0, {375, 667})});
    // At scale 20 Small is 200 × 200 pixels and Huge 7500 × 13340. Small comes first and is within
    // reach, but the failure of Huge must still leave the whole result empty.
    auto provider = providerOf(KesSceneExportKind_PNG, context->model()->scenes(), context, delegate);
    KesError error;
    EXPECT_TRUE(provider.resourcesForScale(20, 60, false, std::nullopt, &error).empty());
    // info carries the bare file name, while the message has it in quotation marks inside a
    // sentence.
    EXPECT_EQ(error.info, QStringLiteral("Huge.png"));
    EXPECT_TRUE(error.message.contains(QStringLiteral("\u201CHuge.png\u201D could not be made"))) << error.message.toStdString();
}
