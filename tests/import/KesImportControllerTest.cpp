/*
 * Runs KesImportController over lists of in-memory content objects and checks what comes out: a
 * model, a combined error, both or neither. Starting an import only queues the work, so a test
 * drains the main run loop before it reads results, while a few call controller methods directly
 * between the start and the drain. The tests go from the choice of importer through progress,
 * cancelling, placing, naming and error merging. The last ones put the controller into a
 * KesDocument through its environment and check what a drop does to the document, its undo state
 * and its alerts.
 */
#include "KesImportFixture.h"
#include "KesTestDocument.h"
#include "KesTestMovie.h"

#include "commands/KesCommandClasses.h"
#include "document/KesDocument.h"
#include "editor/KesContext.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/ui/KesAlert.h"
#include "storage/KesRepository.h"
#include "styles/KesFill.h"
#include "styles/KesPaint.h"

using namespace kes_import_test;
using kes_test_document::numberOf;

namespace {

using Path = KesImportController::Path;

// ---- when the sheet shows

TEST_F(KesImportTest, TheProgressSheetShowsForManyObjectsLargeDataAndVectorDocuments)
{
    struct Case {
        const char *name;
        std::vector<KesContentObjectPtr> objects;
        bool shows;
    };
    const QString data = QStringLiteral("public.data");
    // The size limit is exclusive: 10,000,000 bytes stay quiet and one byte more shows the sheet.
    // The other reasons are independent of size: two small pictures are enough, and so is a
    // six-byte SVG.
    const std::vector<Case> cases = {
        {"two objects", {pngObject("a"), pngObject("b")}, true},
        {"10,000,001 bytes", {contentObject(data, QByteArray(10000001, 'x'))}, true},
        {"10,000,000 bytes", {contentObject(data, QByteArray(10000000, 'x'))}, false},
        {"a vector document", {contentObject(QStringLiteral("public.svg-image"), "<svg/>")}, true},
        {"one small image", {pngObject("a")}, false},
        {"nothing", {}, false},
    };
    // The controller is asked without being started, so the answer has to come from the list of
    // objects alone.
    for (const Case &c : cases)
        EXPECT_EQ(KesImportController::controllerWithContentObjects(c.objects, true)->shouldShowProgress(), c.shows) << c.name;
}

// ---- choosing the importer

TEST_F(KesImportTest, EachObjectTakesTheFirstRowOfTheDispatchThatMatches)
{
    struct Row {
        const char *UTI;
        QByteArray data;
        Path path;
    };
    QString message;
    // The video row needs a movie that really imports, since its layer is checked below. When none
    // can be made the result is empty and the message says why.
    const QByteArray movie = KesMakeTestMovie({}, &message);
    ASSERT_FALSE(movie.isEmpty()) << qPrintable(message);
    // An SVG file is text too, and still takes the SVG row.
    const std::vector<Row> rows = {
        {"com.bohemiancoding.sketch.drawing.single", "PK", Path::SketchDocument},
        {"com.bohemiancoding.sketch.v3", QByteArray(16, '\0'), Path::SketchPasteboard},
        {"public.svg-image", "<svg width=\"10\"/>", Path::SVG},
        {"com.adobe.pdf", "%PDF-1.4", Path::PDF},
        {"com.adobe.illustrator.ai-image", "%PDF-1.4", Path::PDF},
        {"public.mpeg-4", movie, Path::Video},
        {"public.png", png(20, 10), Path::Image},
        {"public.utf8-plain-text", "Hello", Path::Text},
        {"public.data", "0123", Path::Skip},
    };
    std::vector<KesContentObjectPtr> objects;
    // Each object is first asked for its path, then goes into the same list for the real run, so
    // the choice and its effect are checked on the same data.
    for (const Row &row : rows) {
        objects.push_back(contentObject(QString::fromLatin1(row.UTI), row.data));
        EXPECT_EQ(KesImportController::pathForContentObject(*objects.back()), row.path) << row.UTI;
    }
    // Text pasted as UTF-16 that holds an SVG goes to the SVG path, not to a text layer.
    const QString svgText = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    // QString counts UTF-16 units of two bytes each, hence the doubled size. The bytes carry no
    // byte-order mark.
    objects.push_back(contentObject(QStringLiteral("public.utf16-plain-text"),
                                    QByteArray(reinterpret_cast<const char *>(svgText.utf16()), svgText.size() * 2)));

    const ImportResult result = run(objects, true);
    ASSERT_TRUE(result.called);
    // The Sketch and PDF rows took their paths, which find these bytes
    // damaged; the others still import.
    ASSERT_NE(result.error, nullptr);
    // A blank line separates the messages of a combined error, so splitting there gives back one
    // entry per failed object, in the order of the rows. The skipped "public.data" row adds no
    // entry.
    EXPECT_EQ(result.error->info().split(QStringLiteral("\n\n")),
              QStringList({"Could not import Sketch document. Sketch document is damaged.", "Could not import. Sketch pasteboard is damaged.",
                           "Could not import PDF. PDF document is damaged.", "Could not import PDF. PDF document is damaged."}));
    EXPECT_FALSE(log.contains("public.data"));
    // The SVG's page, the movie, the picture, the text and the pasted SVG's
    // page, in the order they came.
    ASSERT_NE(result.model, nullptr);
    const KesLayerArray &layers = firstSceneLayers(result.model);
    // Ten objects went in: four fail and one is skipped, which leaves five layers. The check has
    // to stop the test on failure, because the lines after it index into the array.
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[1]->fill()->paint()->paintKind(), KesPaintKind_Video);
    EXPECT_EQ(layers[2]->fill()->paint()->paintKind(), KesPaintKind_Image);
    EXPECT_EQ(layers[3]->kind(), KesLayerKind_Text);
}

// The encoding comes from the type; bytes that are not text in it are no text.
TEST_F(KesImportTest, TextDecodesInTheEncodingOfItsTypeOrNotAtAll)
{
    const QString word = QStringLiteral("Grüße");
    // utf16() exposes the units in the byte order of the host, so these bytes are little-endian on
    // a little-endian machine. The five letters give ten bytes.
    const QByteArray little(reinterpret_cast<const char *>(word.utf16()), word.size() * 2);
    QByteArray big;
    // Writes the high byte of each unit first: "ü", U+00FC, becomes 00 FC.
    for (const QChar c : word) big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    struct Case {
        const char *name;
        QByteArray data;
        KesStringEncoding encoding;
        std::optional<QString> string;
    };
    // Lengths are passed along with the raw bytes because the surrogate case begins with a zero
    // byte, where a plain C string would end. In that case the unit D800 is followed by 0041
    // instead of a low surrogate. In the broken UTF-8, C3 opens a two-byte sequence that never
    // finishes. Empty data also gives no string, as opposed to an empty one.
    const std::vector<Case> cases = {
        {"UTF-8", word.toUtf8(), KesStringEncoding_UTF8, word},
        {"UTF-8 broken", QByteArray("Gr\xc3", 3), KesStringEncoding_UTF8, std::nullopt},
        {"UTF-16 without a mark", little, KesStringEncoding_Unicode, word},
        {"UTF-16 big-endian with its mark", QByteArray("\xfe\xff", 2) + big, KesStringEncoding_Unicode, word},
        {"UTF-16 of odd length", little.left(3), KesStringEncoding_Unicode, std::nullopt},
        {"UTF-16 with a lone surrogate", QByteArray("\x00\xd8\x41\x00", 4), KesStringEncoding_Unicode, std::nullopt},
        {"ASCII", "plain", KesStringEncoding_ASCII, QStringLiteral("plain")},
        {"ASCII with a high byte", word.toUtf8(), KesStringEncoding_ASCII, std::nullopt},
        {"no data", QByteArray(), KesStringEncoding_UTF8, std::nullopt},
    };
    for (const Case &c : cases) EXPECT_EQ(KesImportController::stringFromData(c.data, c.encoding), c.string) << c.name;

    // Undecodable text is skipped without an error.
    const ImportResult skipped = run({contentObject(QStringLiteral("public.utf8-plain-text"), QByteArray("\xff\xfe", 2))}, true);
    // The completion still comes when no object yields anything; it then carries neither a model
    // nor an error.
    EXPECT_TRUE(skipped.called);
    EXPECT_EQ(skipped.model, nullptr);
    EXPECT_EQ(skipped.error, nullptr);
}

// ---- the run

TEST_F(KesImportTest, TheRootProgressCoversEveryObjectAndAnImportStartsOnce)
{
    const auto controller = KesImportController::controllerWithContentObjects({pngObject("a"), pngObject("b"), pngObject("c")}, true);
    // The start returns the general progress source, and the cast gives access to the work counts
    // and the title. Nothing has been imported at this point, as the loop has not run yet.
    const auto root = std::dynamic_pointer_cast<KesProgress>(controller->beginImportingAllObjectsWithCompletion([](const KesModelPtr &, const KesImportErrorPtr &) {}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->totalWork(), 3);
    EXPECT_EQ(root->title(), QStringLiteral("Importing"));
    EXPECT_TRUE(controller->isImporting());
    // The first import is still pending here, so a second start on the same controller trips the
    // assertion.
    EXPECT_KES_ASSERTION(controller->beginImportingAllObjectsWithCompletion([](const KesModelPtr &, const KesImportErrorPtr &) {}), "!self.isImporting");
    // Each object is one unit of the root's work.
    std::vector<double> completed;
    // The callback holds the root as a raw pointer; a shared one stored inside the root's own
    // callback would keep it alive in a cycle. Repeated calls at an unchanged count are dropped,
    // so the list holds each step once.
    root->addCallback([&completed, node = root.get()](const KesProgressSource &, double) {
        if (completed.empty() || completed.back() != node->completedWork()) completed.push_back(node->completedWork());
    });
    KesRunLoop::main().runUntilIdle();
    // The leading 0 means that the callback was also called before the first object was done.
    EXPECT_EQ(completed, (std::vector<double>{0, 1, 2, 3}));
    EXPECT_TRUE(root->isFinished());
    EXPECT_FALSE(controller->isImporting());
}

// The completion is delivered through the run loop even when there is no work, so a caller is back
// from the start before its completion runs.
TEST_F(KesImportTest, AnEmptyListCompletesWithNothingAfterTheStartHasReturned)
{
    const auto controller = KesImportController::controllerWithContentObjects({}, false);
    ImportResult result;
    controller->beginImportingAllObjectsWithCompletion([&result](const KesModelPtr &model, const KesImportErrorPtr &error) {
        result = {true, model, error};
    });
    EXPECT_FALSE(result.called);
    KesRunLoop::main().runUntilIdle();
    EXPECT_TRUE(result.called);
    EXPECT_EQ(result.model, nullptr);
    EXPECT_EQ(result.error, nullptr);
}

TEST_F(KesImportTest, ACancelStopsAtTheNextObjectAndTheCompletionNeverComes)
{
    // Declared ahead of the objects because the second one's reader captures it by reference. It
    // is still null while they are built and is assigned before any data is asked for, so the
    // readers must run lazily.
    std::shared_ptr<KesImportController> controller;
    bool thirdRead = false;
    const QByteArray picture = png(10, 10);
    // This reader cancels the import from inside the read and still returns a good picture, so the
    // cancel is the only thing that can stop the run here.
    const auto second = std::make_shared<KesContentObject>(QStringLiteral("public.png"), QUrl(), QStringLiteral("b"), [&controller, picture] {
        controller->cancel();
        return picture;
    });
    const auto third = std::make_shared<KesContentObject>(QStringLiteral("public.png"), QUrl(), QStringLiteral("c"), [&thirdRead, picture] {
        thirdRead = true;
        return picture;
    });
    controller = KesImportController::controllerWithContentObjects({pngObject("a"), second, third}, true);

    // Idle, a cancel does nothing.
    controller->cancel();
    EXPECT_FALSE(controller->isCancelled());

    bool called = false;
    const KesProgressSourcePtr root = controller->beginImportingAllObjectsWithCompletion([&called](const KesModelPtr &, const KesImportErrorPtr &) { called = true; });
    KesRunLoop::main().runUntilIdle();
    // A cancelled run reports nothing, yet it cleans up: the root counts as finished, and the
    // controller lets go of its progress and context and is idle again. The test's own pointer
    // keeps the root alive for the check.
    EXPECT_FALSE(called);
    EXPECT_FALSE(thirdRead);
    EXPECT_TRUE(root->isFinished());
    EXPECT_FALSE(controller->isImporting());
    EXPECT_EQ(controller->rootProgress(), nullptr);
    EXPECT_EQ(controller->context(), nullptr);
}

// ---- placing

TEST_F(KesImportTest, PicturesDroppedIntoASceneAreStackedTenApartAndTheSceneShrinksToThem)
{
    // A third named like the first takes a free name.
    const ImportResult result = run({pngObject("a"), pngObject("b"), pngObject("a", 30, 20)}, true);
    ASSERT_TRUE(result.called);
    ASSERT_NE(result.model, nullptr);
    ASSERT_EQ(result.model->scenes().size(), 1u);
    const KesScenePtr &scene = result.model->scenes().front();
    EXPECT_EQ(scene->name(), QStringLiteral("Imported Layers"));
    // The second picture, 100 by 50 at (10, 10), reaches (110, 60). The third, 30 by 20 at (20,
    // 20), ends at (50, 40) and so does not enlarge the frame.
    EXPECT_EQ(scene->frameWithoutContext(), cg::Rect(0, 0, 110, 60));

    const KesLayerArray &layers = scene->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 3u);
    const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a 2")};
    // Layers keep the order of the objects, and the one at index i sits 10 * i from the left and
    // the top: 0, 10, 20.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const KesLayerPtr &layer = layers[i];
        SCOPED_TRACE(qPrintable(names[int(i)]));
        EXPECT_EQ(layer->name(), names[int(i)]);
        EXPECT_EQ(layer->kind(), KesLayerKind_Rectangle);
        EXPECT_EQ(numberOf(layer, "left"), 10.0 * double(i));
        EXPECT_EQ(numberOf(layer, "top"), 10.0 * double(i));
        EXPECT_EQ(numberOf(layer, "cornerRadius"), 0);
        const auto paint = std::dynamic_pointer_cast<const KesPaintImage>(layer->fill()->paint());
        ASSERT_NE(paint, nullptr);
        EXPECT_TRUE(layer->fill()->isVisible());
        EXPECT_EQ(paint->mode(), KesPaintFitMode_AspectFill);
        EXPECT_EQ(paint->attributePrefix(), QStringLiteral("fill_"));
    }
    EXPECT_EQ(numberOf(layers[0], "width"), 100);
    EXPECT_EQ(numberOf(layers[2], "height"), 20);
    // The new layers are left selected, in the same order.
    EXPECT_EQ(scene->rootLayer()->selectedSublayers(), layers);
}

// Layers that start away from the origin are moved so that their bounds start there.
TEST_F(KesImportTest, TheFirstSceneKeepsItsOriginAndItsLayersMoveToStartAtZero)
{
    const auto controller = KesImportController::controllerWithContentObjects({}, true);
    // Starting with an empty list sets up the import model without any object of its own. The
    // completion waits in the run loop, which leaves room to add layers and finalize by hand.
    controller->beginImportingAllObjectsWithCompletion([](const KesModelPtr &, const KesImportErrorPtr &) {});
    controller->addLayer(kes_test_document::layer(KesLayerKind_Rectangle, "a", {{"left", 30}, {"top", 40}, {"width", 40}, {"height", 30}}), false);
    controller->addLayer(kes_test_document::layer(KesLayerKind_Rectangle, "b", {{"left", 50}, {"top", 70}, {"width", 10}, {"height", 10}}), false);
    const KesModelPtr model = controller->finalizeImportedModel();
    ASSERT_NE(model, nullptr);
    // The layers cover (30, 40) to (70, 70) and (50, 70) to (60, 80), together (30, 40) to (70,
    // 80), which is 40 by 40. Taking (30, 40) off both puts the first at (0, 0) and the second at
    // (20, 30), so their distance from each other is kept.
    EXPECT_EQ(model->scenes().front()->frameWithoutContext(), cg::Rect(0, 0, 40, 40));
    const KesLayerArray &layers = firstSceneLayers(model);
    EXPECT_EQ(numberOf(layers[0], "left"), 0);
    EXPECT_EQ(numberOf(layers[0], "top"), 0);
    EXPECT_EQ(numberOf(layers[1], "left"), 20);
    EXPECT_EQ(numberOf(layers[1], "top"), 30);
    // Lets the queued completion run now, while the controller is alive, so it is not left in the
    // main loop when the test ends.
    KesRunLoop::main().runUntilIdle();
}

// With false as the controller's second argument every picture gets a scene of its own, named
// after it. The empty first scene counts as a place in the first row, so 22 pictures make 23
// scenes in rows of 10, 10 and 3.
TEST_F(KesImportTest, NewScenesFillRowsOfTenBesideAndBelowTheOthers)
{
    // Pictures of growing sizes, so every row's bottom differs.
    std::vector<KesContentObjectPtr> objects;
    for (int i = 0; i < 22; ++i) objects.push_back(pngObject(QStringLiteral("p%1").arg(i), 10 + i, 5 + 3 * i));
    const ImportResult result = run(objects, false);
    ASSERT_NE(result.model, nullptr);
    const KesSceneArray &scenes = result.model->scenes();
    ASSERT_EQ(scenes.size(), 23u);
    // The empty first scene stays where it began.
    EXPECT_EQ(scenes[0]->frameWithoutContext(), cg::Rect(0, 0, 1, 1));
    EXPECT_TRUE(scenes[0]->rootLayer()->sublayers().empty());
    // Lowest edge of the scenes seen so far, starting with the first scene's height of 1.
    double bottom = 1;
    for (std::size_t n = 1; n < scenes.size(); ++n) {
        const cg::Rect frame = scenes[n]->frameWithoutContext();
        const cg::Rect last = scenes[n - 1]->frameWithoutContext();
        // n scenes were there when this one came.
        const cg::Point expected = n % 10 == 0 ? cg::Point(0, bottom + 20) : cg::Point(last.maxX() + 20, last.origin.y);
        EXPECT_EQ(frame.origin, expected) << "scene " << n;
        EXPECT_EQ(frame.size, cg::Size(10 + double(n - 1), 5 + 3 * double(n - 1))) << "scene " << n;
        EXPECT_EQ(scenes[n]->name(), QStringLiteral("p%1").arg(n - 1));
        // Updated after the checks, so a scene's expected place depends only on the scenes before
        // it.
        bottom = std::max(bottom, frame.maxY());
    }
    // The selection takes in the empty first scene as well as the new ones.
    EXPECT_EQ(result.model->selectedScenes().size(), scenes.size());
}

// An empty request falls back to a default name, and a taken name gets the next free number,
// starting at 2. "Imported Layers" is taken from the outset by the scene the import model starts
// with.
TEST_F(KesImportTest, NamesAreFreeInTheImportModel)
{
    const auto controller = KesImportController::controllerWithContentObjects({}, true);
    controller->beginImportingAllObjectsWithCompletion([](const KesModelPtr &, const KesImportErrorPtr &) {});
    EXPECT_EQ(controller->availableSceneName(QString()), QStringLiteral("Scene 1"));
    EXPECT_EQ(controller->availableSceneName(QStringLiteral("Imported Layers")), QStringLiteral("Imported Layers 2"));
    EXPECT_EQ(controller->availableLayerName(QString()), QStringLiteral("Layer"));
    controller->addLayer(kes_test_document::rect("Layer"), true);
    EXPECT_EQ(controller->availableLayerName(QString()), QStringLiteral("Layer 2"));
    // Asking for a name does not reserve it: "Layer 2" was handed out just before and is not in
    // the set. The scene's name is not in it either.
    EXPECT_EQ(controller->takenNames(), (QSet<QString>{QStringLiteral("Layer")}));
    KesRunLoop::main().runUntilIdle();
}

// ---- errors

TEST_F(KesImportTest, ErrorsCombineIntoOneInTheOrderTheyCame)
{
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"));
    const auto error = [](const QUrl &url, const char *info) { return KesImportError::errorWithURL(url, QString::fromLatin1(info)); };
    struct Case {
        const char *name;
        std::vector<QUrl> URLs;
        QUrl combined;
    };
    // The combined error keeps a URL only when all its parts share it, and a part without one
    // counts as different. The odd one sits in the middle, so comparing just the first and last
    // would not pass.
    const std::vector<Case> cases = {
        {"all the same file", {a, a, a}, a},
        {"another file", {a, b, a}, QUrl()},
        {"one without a file", {a, QUrl(), a}, QUrl()},
        {"none with a file", {QUrl(), QUrl(), QUrl()}, QUrl()},
    };
    for (const Case &c : cases) {
        const KesImportErrorPtr combined =
            KesImportController::combineErrorsIntoOne({error(c.URLs[0], "one"), error(c.URLs[1], "two"), error(c.URLs[2], "three")});
        ASSERT_NE(combined, nullptr) << c.name;
        EXPECT_EQ(combined->info(), QStringLiteral("one\n\ntwo\n\nthree")) << c.name;
        EXPECT_EQ(combined->URL(), c.combined) << c.name;
    }
    const KesImportErrorPtr single = error(a, "one");
    // Compares pointers: a single error comes back as the same object, not wrapped in a new one.
    // No errors give null, which is what a run without failures hands to its completion.
    EXPECT_EQ(KesImportController::combineErrorsIntoOne({single}), single);
    EXPECT_EQ(KesImportController::combineErrorsIntoOne({}), nullptr);
}

// A model and an error can arrive together: three of the four objects fail, and the good one
// between them still becomes a layer.
TEST_F(KesImportTest, FailingObjectsGiveOneErrorAndTheOthersStillImport)
{
    const QString mp4 = QStringLiteral("public.mpeg-4");
    const ImportResult result = run({contentObject(QStringLiteral("public.png"), "not a picture", QStringLiteral("pic")), pngObject("good"),
                                     contentObject(mp4, "not a movie", QStringLiteral("clip")), contentObject(mp4, "no movie either")},
                                    true);
    ASSERT_TRUE(result.called);
    ASSERT_NE(result.error, nullptr);
    // The last object is given no name here, and its message says “Video” in place of one.
    EXPECT_EQ(result.error->info(), QStringLiteral("Failed to import image “pic”\n\nFailed to import video “clip”\n\nFailed to import video “Video”"));
    EXPECT_TRUE(result.error->URL().isEmpty());
    ASSERT_NE(result.model, nullptr);
    ASSERT_EQ(firstSceneLayers(result.model).size(), 1u);
    EXPECT_EQ(firstSceneLayers(result.model)[0]->name(), QStringLiteral("good"));
}

// ---- the document's road with this importer

class KesImportDocumentTest : public KesImportTest {
protected:
    // The order matters: the alert presenter is installed and the environment filled in before the
    // document is created from that environment.
    void SetUp() override
    {
        KesImportTest::SetUp();
        installedAlerts.emplace(alerts);
        environment.actionClasses = KesCommandClasses();
        // This is what makes the document import through KesImportController.
        environment.importSessionFactory = KesImportController::factory();
        // Usage events are dropped and the user name is fixed, so the tests do not depend on who
        // runs them.
        environment.prepareRepository = [](KesRepository &repository) {
            repository.setUsageEventSink([](const QString &) {});
            repository.setUserNameSource([] { return QStringLiteral("ada"); });
        };
        document = KesDocument::untitledDocument(environment);
    }
    // Undoes the setup in reverse: the document goes while the scripted presenter is still
    // installed, then the override ends, then the base fixture cleans up.
    void TearDown() override
    {
        document.reset();
        installedAlerts.reset();
        KesImportTest::TearDown();
    }
    // Looks up the first scene in the document's current model, starts the import and drains the
    // loop, so a caller can check the outcome as soon as this returns.
    void dropIntoFirstScene(const std::vector<KesContentObjectPtr> &objects)
    {
        const KesSceneNavigatorPtr scene =
            KesModelNavigator::navigatorWithModel(document->documentContext()->model())->navigatorToSceneWithIndex(0);
        document->importContentObjects(objects, scene, KesPoint3D{20, 30, 0});
        KesRunLoop::main().runUntilIdle();
    }

    KesDocumentEnvironment environment;
    KesDocumentPtr document;
    // Shared with the installed override; the fixture keeps its own pointer so that tests can read
    // the alerts shown.
    std::shared_ptr<KesScriptedAlertPresenter> alerts = std::make_shared<KesScriptedAlertPresenter>();
    // Optional so that the override can begin in SetUp and end in TearDown instead of living as
    // long as the fixture object.
    std::optional<KesInstalled<KesAlertPresenter>::Override> installedAlerts;
};

// Goes the whole way from drop to undo. The layer joins the scene it was dropped on, so the number
// of scenes stays the same, and a single undo takes the layer count back.
TEST_F(KesImportDocumentTest, APictureDroppedOnTheCanvasBecomesOneUndoableLayer)
{
    const KesModelPtr before = document->documentContext()->model();
    // Counted up front, so the test does not rely on a new document's first scene being empty.
    const std::size_t layersBefore = before->scenes().front()->rootLayer()->sublayers().size();
    dropIntoFirstScene({pngObject("photo")});
    EXPECT_TRUE(alerts->shownAlerts().empty());
    const KesModelPtr after = document->documentContext()->model();
    ASSERT_EQ(after->scenes().size(), before->scenes().size());
    const KesLayerArray &layers = after->scenes().front()->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), layersBefore + 1);
    EXPECT_EQ(layers.back()->name(), QStringLiteral("photo"));
    EXPECT_EQ(layers.back()->fill()->paint()->paintKind(), KesPaintKind_Image);
    EXPECT_EQ(document->undoActionName(), QStringLiteral("Import"));
    document->undo();
    KesRunLoop::main().runUntilIdle();
    EXPECT_EQ(document->documentContext()->model()->scenes().front()->rootLayer()->sublayers().size(), layersBefore);
}

TEST_F(KesImportDocumentTest, AFailingPictureShowsTheImportAlertAndChangesNothing)
{
    const KesModelPtr before = document->documentContext()->model();
    const bool couldUndo = document->canUndo();
    dropIntoFirstScene({contentObject(QStringLiteral("public.png"), "broken", QStringLiteral("broken"))});
    ASSERT_EQ(alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(alerts->shownAlerts()[0].messageText, QStringLiteral("Could not import file."));
    EXPECT_EQ(alerts->shownAlerts()[0].informativeText, QStringLiteral("Failed to import image “broken”"));
    EXPECT_EQ(alerts->shownAlerts()[0].buttons, QStringList{QStringLiteral("OK")});
    // Compares pointers, so the document must still hold the very same model, not an equal copy.
    // The undo state has to match as well, since a failed import must not leave an undo step.
    EXPECT_EQ(document->documentContext()->model(), before);
    EXPECT_EQ(document->canUndo(), couldUndo);
}

} // namespace
