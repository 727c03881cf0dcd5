// The vector and Sketch paths through the controller: Sketch documents and
// pasteboard data with their messages and events, PDF pages named, placed,
// made layers and cancelled between pages, SVG and damaged files.

#include "KesImportFixture.h"
#include "KesTestDocument.h"
#include "KesTestSketchDesignersDocument.h"
#include "KesTestSketchFixtures.h"
#include "KesUsageEventRecorder.h"

#include "import/KesSketchImportProvider.h"
#include "sketch/SketchImportProvider.h"

#include "commands/KesCommandClasses.h"
#include "controls/core/KesProgress.h"
#include "document/KesDocument.h"
#include "platform/ui/KesAlert.h"
#include "storage/KesRepository.h"
#include "editor/KesImportError.h"
#include "platform/compression/KesCompressionStream.h"
#include "platform/core/NSScalars.h"
#include "platform/graphics/CGPDFContext.h"
#include "values/KesNumber.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

namespace kes_import_test {
namespace {

// A PDF of blank pages of the size, drawn with the PDF context.
QByteArray pdfOfPages(int pages, cg::Size size = {612, 792}, const QString &title = QString())
{
    // The title goes into the document information, where the importer finds a name for a PDF that
    // comes without one. Left empty, the name falls back to "PDF".
    cg::PDFInfo info;
    info.title = title;
    auto context = cg::PDFContext::create(cg::Rect(0, 0, size.width, size.height), info);
    // Drawing has to lie between beginPage and endPage. Each page gets the same blue square from
    // (10, 10) to (60, 60), so pages differ in number but not in content.
    for (int i = 0; i < pages; ++i) {
        context->beginPage();
        context->setRGBFillColor(0.2, 0.4, 0.8, 1);
        context->fillRect(cg::Rect(10, 10, 50, 50));
        context->endPage();
    }
    // Closing finishes the document and hands back its bytes, so it must come after the last page.
    return context->close();
}

// The optional name and URL matter to the tests: the name appears in scene names and error texts,
// and its absence triggers the fallbacks.
KesContentObjectPtr pdfObject(const QByteArray &data, const QString &name = QString(), const QUrl &URL = QUrl())
{
    return contentObject(QStringLiteral("com.adobe.pdf"), data, name, URL);
}

// Pasteboard data as the clipboard carries it: a header, then the JSON as an LZFSE stream.
QByteArray sketchPasteboardPayload(const SketchJSON &json) { return QByteArray(12, '\x01') + KesLZFSEEncode(sketchText(json)); }

// Adds to the import fixture what the Sketch tests need: a working Sketch provider, installed for
// the life of the test object, and a recorder for the usage events that the imports send.
class KesVectorImportTest : public KesImportTest {
protected:
    KesInstalled<KesSketchImportProvider>::Override sketch{std::make_shared<SketchImportProvider>()};
    KesUsageEventRecorder events;

    // Looks up the first event of that name, using its position in the list of names as the index
    // into the list of data. A test that imports more than once must clear both lists together, or
    // it reads the event of an earlier run. Null means that no such event was sent.
    ns::DictionaryPtr eventData(const QString &name) const
    {
        const qsizetype at = events.names.indexOf(name);
        return at < 0 ? nullptr : events.data[std::size_t(at)];
    }
};

// Gives -999 for a null dictionary, a missing key or a value that is not a number. The sentinel
// differs from the -1 that damaged pasteboards report as their version, so a missing entry cannot
// pass for that.
long integerIn(const ns::DictionaryPtr &dictionary, const QString &key)
{
    const auto *number = dictionary ? dynamic_cast<const ns::Number *>(dictionary->objectForKey(key).get()) : nullptr;
    return number ? long(number->integerValue()) : -999;
}

// Includes the import's own first scene, so expected lists begin with "Imported Layers".
QStringList sceneNames(const KesModelPtr &model)
{
    QStringList names;
    for (const auto &scene : model->scenes()) names << scene->name();
    return names;
}

TEST_F(KesVectorImportTest, PDFPagesBecomeNamedScenesInRows)
{
    // The name is chosen in steps: the object's name, then the PDF's title, then "PDF". The suffix
    // "(Page n of m)" appears with several pages and is left out for a single one. Illustrator
    // content is fed plain PDF bytes, so it takes the same road under another UTI.
    const struct {
        const char *name;
        KesContentObjectPtr object;
        QStringList scenes;
    } cases[] = {
        {"one page", pdfObject(pdfOfPages(1), "Flyer"), {"Imported Layers", "Flyer"}},
        {"three pages", pdfObject(pdfOfPages(3), "Flyer"), {"Imported Layers", "Flyer (Page 1 of 3)", "Flyer (Page 2 of 3)", "Flyer (Page 3 of 3)"}},
        {"no name: the title", pdfObject(pdfOfPages(1, {100, 100}, "Brochure")), {"Imported Layers", "Brochure"}},
        {"no name and no title", pdfObject(pdfOfPages(1, {100, 100})), {"Imported Layers", "PDF"}},
        {"an Illustrator file", contentObject(QStringLiteral("com.adobe.illustrator.ai-image"), pdfOfPages(1), "Logo"), {"Imported Layers", "Logo"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result = run({c.object}, false);
        ASSERT_TRUE(result.called);
        EXPECT_EQ(result.error, nullptr);
        ASSERT_NE(result.model, nullptr);
        EXPECT_EQ(sceneNames(result.model), c.scenes);
    }
    // 612 × 792 pages follow "Imported Layers" 20 apart.
    const ImportResult three = run({pdfObject(pdfOfPages(3), "Flyer")}, false);
    ASSERT_NE(three.model, nullptr);
    ASSERT_EQ(three.model->scenes().size(), 4u);
    // The step is the page width plus the gap, 612 + 20 = 632: 21 + 632 = 653 and 653 + 632 =
    // 1285.
    const double xs[] = {21, 653, 1285};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(three.model->scenes()[std::size_t(i) + 1]->frameWithoutContext(), cg::Rect(xs[i], 0, 612, 792));
    // Twelve: page 10, the eleventh scene, starts a row below them all.
    const ImportResult twelve = run({pdfObject(pdfOfPages(12), "Flyer")}, false);
    ASSERT_NE(twelve.model, nullptr);
    ASSERT_EQ(twelve.model->scenes().size(), 13u);
    EXPECT_EQ(twelve.model->scenes()[10]->name(), "Flyer (Page 10 of 12)");
    // A row holds ten scenes, here "Imported Layers" and pages 1 to 9. Page 10 returns to x = 0,
    // and y is the page height plus the gap: 792 + 20 = 812.
    EXPECT_EQ(twelve.model->scenes()[10]->frameWithoutContext().origin, cg::Point(0, 812));
    // Page 9 closes the first row, eight steps after page 1: 21 + 8 × 632 = 5077.
    EXPECT_EQ(twelve.model->scenes()[9]->frameWithoutContext().origin, cg::Point(21 + 8 * 632, 0));
}

TEST_F(KesVectorImportTest, PDFPagesAsLayersLie10PointsApart)
{
    // The pages are 200 wide but must be stepped by 10, so as layers they overlap like a fanned
    // stack instead of standing side by side as scenes do.
    const ImportResult result = run({pdfObject(pdfOfPages(3, {200, 100}), "Flyer")}, true);
    ASSERT_NE(result.model, nullptr);
    const KesLayerArray &layers = firstSceneLayers(result.model);
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]->name(), "Flyer (Page 1 of 3)");
    EXPECT_EQ(layers[2]->name(), "Flyer (Page 3 of 3)");
    // Reads the plain number behind "left". The cast result is used unchecked, so the attribute
    // must hold a KesNumber.
    const auto left = [](const KesLayerPtr &layer) { return kes_cast<KesNumber>(layer->attributeValueForName(QStringLiteral("left")))->doubleValue(); };
    EXPECT_EQ(left(layers[1]) - left(layers[0]), 10);
    EXPECT_EQ(left(layers[2]) - left(layers[1]), 10);
}

TEST_F(KesVectorImportTest, ACancelStopsBetweenPages)
{
    // With 100 pages a finished page moves the progress by about 0.01, which lets the callback
    // below tell from the completed work which page is being handled.
    const auto controller = KesImportController::controllerWithContentObjects({pdfObject(pdfOfPages(100, {50, 50}), "Long")}, false);
    bool called = false;
    // Starting the import does not carry it through; the pages are worked off when the run loop
    // turns. That leaves time to attach the progress callback before the first page is counted.
    const KesProgressSourcePtr source = controller->beginImportingAllObjectsWithCompletion([&](const KesModelPtr &, const KesImportErrorPtr &) { called = true; });
    const KesProgressPtr root = std::dynamic_pointer_cast<KesProgress>(source);
    ASSERT_TRUE(root);
    std::vector<double> seen;
    // Records each reported value and cancels from inside the callback, near 0.03. The window from
    // 0.025 to 0.035 catches the third page without comparing floating-point values for equality.
    root->addCallback([&](const KesProgressSource &, double) {
        seen.push_back(root->completedWork());
        // Pressed while the third page is under way.
        if (root->completedWork() > 0.025 && root->completedWork() < 0.035) controller->cancel();
    });
    KesRunLoop::main().runUntilIdle();
    // A cancelled import ends silently: the completion is not called, with neither a model nor an
    // error, yet the progress must still finish so that whoever shows it can stop.
    EXPECT_FALSE(called);
    EXPECT_TRUE(root->isFinished());
    // Pages 1 to 3, then nothing but the finish.
    const std::size_t pagesDone = std::count_if(seen.begin(), seen.end(), [](double w) { return w > 0.005 && w < 0.5; });
    EXPECT_EQ(pagesDone, 3u);
}

TEST_F(KesVectorImportTest, DamagedVectorFilesAreReportedByName)
{
    QTemporaryDir folder;
    const QByteArray pdf = pdfOfPages(2, {100, 100});
    QFile plain(folder.filePath("plain.pdf"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(pdf);
    // Closing writes out what QFile still buffers; qpdf runs as another process and would
    // otherwise read an incomplete file.
    plain.close();
    const QString locked = folder.filePath("locked.pdf");
    QProcess qpdf;
    // Needs the qpdf command line tool on the machine. It encrypts the plain file into locked.pdf,
    // with a user password that the import is not given.
    qpdf.start(QStringLiteral("qpdf"), {"--encrypt", "user", "owner", "256", "--", plain.fileName(), locked});
    // Shows that the tool ended, not that it succeeded. Opening locked.pdf below is what proves
    // that there is an output file.
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    QFile lockedFile(locked);
    ASSERT_TRUE(lockedFile.open(QIODevice::ReadOnly));
    const QByteArray lockedBytes = lockedFile.readAll();

    // The gzip case starts with gzip's signature, so it fails while being unpacked, whereas the
    // SVG before it fails as XML. Both must end in the same wording.
    const struct {
        const char *name;
        KesContentObjectPtr object;
        QString info;
    } cases[] = {
        {"random bytes named .pdf", pdfObject("\x13\x99 not a pdf at all", "noise.pdf", QUrl::fromLocalFile("/tmp/noise.pdf")),
         "Could not import noise.pdf. PDF document is damaged."},
        {"pasted without a name", pdfObject("garbage"), "Could not import PDF. PDF document is damaged."},
        {"a password", pdfObject(lockedBytes, "locked.pdf"), "Could not import locked.pdf. PDF document is protected by a password."},
        {"an SVG that is not XML", contentObject(QStringLiteral("public.svg-image"), "<svg <<<", "bad.svg"), "Could not import bad.svg. SVG document is damaged."},
        {"gzip that is damaged", contentObject(QStringLiteral("public.svg-image"), "\x1f\x8b\x08garbage", "bad.svgz"),
         "Could not import bad.svgz. SVG document is damaged."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result = run({c.object}, false);
        ASSERT_TRUE(result.called);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->info(), c.info);
        EXPECT_EQ(result.model, nullptr);
    }
}

TEST_F(KesVectorImportTest, SketchDocumentsTheirErrorsAndEvents)
{
    QTemporaryDir folder;
    // Three files that are no archives: one error, its infos a blank line
    // apart, and no URL as the files differ.
    std::vector<KesContentObjectPtr> broken;
    // The bytes are written to disk and also passed in the object, so each object has a real file
    // behind its URL.
    for (const char *name : {"a.sketch", "b.sketch", "c.sketch"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a zip");
        file.close();
        broken.push_back(contentObject(QStringLiteral("com.bohemiancoding.sketch.drawing.single"), "not a zip", name, QUrl::fromLocalFile(file.fileName())));
    }
    ImportResult result = run(broken, false);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->info(), "Could not import a.sketch. Sketch document is damaged.\n\nCould not import b.sketch. Sketch document is damaged.\n\n"
                                    "Could not import c.sketch. Sketch document is damaged.");
    EXPECT_TRUE(result.error->URL().isEmpty());

    // Too new: the importer's text after the file name; the event carries the kind, not the info.
    const QByteArray tooNew = sketchArchiveOfPages({"P1"}, 100);
    QFile file(folder.filePath("Doc.sketch"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tooNew);
    file.close();
    // The three broken files have already sent error events, and eventData() returns the first
    // match, so without clearing the checks would read the event for a.sketch.
    events.names.clear();
    events.data.clear();
    result = run({contentObject(QStringLiteral("com.bohemiancoding.sketch.drawing.single"), tooNew, "Doc.sketch", QUrl::fromLocalFile(file.fileName()))}, false);
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(result.error->info().startsWith("Could not import Doc.sketch. Sketch document is too new.")) << result.error->info().toStdString();
    // With a single failing file the error keeps that file's URL, unlike the three differing files
    // above.
    EXPECT_EQ(result.error->URL(), QUrl::fromLocalFile(file.fileName()));
    const ns::DictionaryPtr failure = eventData("sketch_import_error");
    ASSERT_TRUE(failure);
    EXPECT_EQ(integerIn(failure, "kind"), 4);
    EXPECT_EQ(integerIn(failure, "compatibilityVersion"), 100);
    EXPECT_EQ(failure->objectForKey(QStringLiteral("info")), nullptr);
    EXPECT_TRUE(log.contains("Sketch Import Error: "));

    // Success from bytes without a file: nothing is written to the temporary folder.
    QTemporaryDir watched;
    // Temporary files follow TMPDIR on Unix, so pointing it at an empty folder exposes anything
    // the import writes there.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", watched.path().toUtf8());
    SketchJSON artboard = sketchArtboard("A", "Home", sketchRect(0, 0, 375, 667));
    // A key that the importer does not know. It does not stop the import but yields the single
    // warning counted below.
    artboard["extra"] = 1;
    const QByteArray document = sketchArchive(sketchMeta({"P1"}), sketchDocument(), {{"P1", sketchPage("P1", {artboard})}});
    events.names.clear();
    events.data.clear();
    result = run({contentObject(QStringLiteral("com.bohemiancoding.sketch.drawing.single"), document, "Pasted")}, false);
    // Put back before the first assertion, because a failing ASSERT leaves the function at once
    // and later tests would inherit the watched folder.
    qputenv("TMPDIR", oldTemp);
    EXPECT_EQ(result.error, nullptr);
    ASSERT_NE(result.model, nullptr);
    EXPECT_EQ(sceneNames(result.model), QStringList({"Imported Layers", "Home"}));
    EXPECT_EQ(result.model->scenes()[1]->frameWithoutContext(), cg::Rect(21, 0, 375, 667));
    // Hidden entries are listed too, since temporary files may have names that begin with a dot.
    EXPECT_TRUE(QDir(watched.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    const ns::DictionaryPtr success = eventData("sketch_import_success");
    ASSERT_TRUE(success);
    const auto *warnings = dynamic_cast<const ns::Array *>(success->objectForKey(QStringLiteral("warnings")).get());
    ASSERT_TRUE(warnings);
    EXPECT_EQ(warnings->count(), 1u);
    EXPECT_EQ(integerIn(success, "compatibilityVersion"), 99);
    EXPECT_TRUE(log.contains("Sketch Import Warnings: "));
}

// A designer's document through the controller: "Home" after "Imported
// Layers" in its colour, the masters' scenes moved with it, and what the
// styles, overrides and pins give inside "Home".
TEST_F(KesVectorImportTest, ADesignersSketchDocumentArrivesInTheImportModel)
{
    const ImportResult result =
        run({contentObject(QStringLiteral("com.bohemiancoding.sketch.drawing.single"), sketchDesignersDocument(), "App.sketch")}, false);
    ASSERT_TRUE(result.called);
    // The message is streamed conditionally because there is no error object to ask when the
    // import succeeds.
    EXPECT_EQ(result.error, nullptr) << (result.error ? result.error->info().toStdString() : "");
    ASSERT_NE(result.model, nullptr);
    ASSERT_EQ(sceneNames(result.model), QStringList({"Imported Layers", "Home", "Button", "Icon/Star", "Icon/Heart"}));
    const KesScenePtr &home = result.model->scenes()[1];
    EXPECT_EQ(home->frameWithoutContext(), cg::Rect(21, 0, 375, 667));
    // Compares the fill of the root layer, which is where the artboard's background colour must
    // end up.
    EXPECT_EQ(sketchFillColor(home->rootLayer()->fill()), kSketchDesignersHomeColor);
    // The importer puts the masters' page at 975, and the whole import moves 21 right.
    EXPECT_EQ(result.model->scenes()[2]->frameWithoutContext().origin, cg::Point(996, 0));
    // The remaining masters have no fixed positions here; it is enough that none lies left of the
    // first one.
    for (std::size_t i = 3; i < result.model->scenes().size(); ++i)
        EXPECT_GE(result.model->scenes()[i]->frameWithoutContext().origin.x, 996) << result.model->scenes()[i]->name().toStdString();
    sketchExpectDesignersHome(home->rootLayer()->sublayers());
}

TEST_F(KesVectorImportTest, SketchPasteboardDataPastesScenesAndLooseLayers)
{
    // Belongs to no artboard, so it has no scene to go to and must arrive as a loose layer in the
    // first scene.
    SketchJSON rectangle = sketchShape("rectangle", "R", "Card", sketchRect(30, 40, 100, 50));
    rectangle["style"] = sketchStyleWith({sketchFill(0, 1, 0)});
    // The artboards start at x = 100 and 1500, both at y = 200. The import moves the group as a
    // whole: the first lands at 21, the second at 21 + 1400 = 1421, and both at y = 0, so their
    // distance is kept.
    const SketchJSON json = sketchPasteboard({sketchArtboard("A1", "Home", sketchRect(100, 200, 375, 667)),
                                              sketchArtboard("A2", "Settings", sketchRect(1500, 200, 375, 667)), rectangle});
    ImportResult result = run({contentObject(QStringLiteral("com.bohemiancoding.sketch.v3"), sketchPasteboardPayload(json))}, false);
    EXPECT_EQ(result.error, nullptr);
    ASSERT_NE(result.model, nullptr);
    ASSERT_EQ(result.model->scenes().size(), 3u);
    EXPECT_EQ(result.model->scenes()[1]->frameWithoutContext(), cg::Rect(21, 0, 375, 667));
    EXPECT_EQ(result.model->scenes()[2]->frameWithoutContext(), cg::Rect(1421, 0, 375, 667));
    const KesLayerArray &loose = firstSceneLayers(result.model);
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0]->name(), "Card");
    const ns::DictionaryPtr success = eventData("sketch_pasteboard_import_success");
    ASSERT_TRUE(success);
    EXPECT_EQ(integerIn(success, "pasteboard"), 1);
    EXPECT_EQ(integerIn(success, "modelVersion"), 136);
    EXPECT_EQ(integerIn(success, "pasteboardVersion"), 7);
    // Checks that the entry exists, not what it holds.
    EXPECT_TRUE(success->objectForKey(QStringLiteral("warnings")));

    // Both variants start from the JSON that was just imported successfully, so the one change
    // made to each is the sole cause of its failure: a missing "position", or version 8 where 7
    // was accepted.
    SketchJSON wrong = json;
    wrong.erase("position");
    SketchJSON tooNew = json;
    tooNew["pasteboardVersion"] = 8;
    QByteArray claims4GB = QByteArray(12, 0) + "bvx$" + QByteArray("\xff\xff\xff\xff", 4) + QByteArray(1000, 'x');
    const QByteArray cut = sketchPasteboardPayload(json);
    // The last two columns are what the event must report. When the payload cannot be unpacked
    // there is no JSON to read a version from, so kind 0 goes with version -1; the first two rows
    // do get as far as the JSON and report 7 and 8.
    const struct {
        const char *name;
        QByteArray payload;
        QString info;
        long kind, pasteboardVersion;
    } failures[] = {
        {"kind 2", sketchPasteboardPayload(wrong), "Could not import. Invalid Sketch pasteboard format.", 2, 7},
        {"too new", sketchPasteboardPayload(tooNew),
         "Could not import. Cannot import Sketch pasteboard because Sketch is too new. Please make sure you have the most up-to-date version of Tirra "
         "and try importing it again.",
         4, 8},
        {"12 bytes only", QByteArray(12, 0), "Could not import. Sketch pasteboard is damaged.", 0, -1},
        {"shorter than its header", QByteArray(5, 0), "Could not import. Sketch pasteboard is damaged.", 0, -1},
        {"a stream claiming 4 GB", claims4GB, "Could not import. Sketch pasteboard is damaged.", 0, -1},
        {"cut short", cut.left(cut.size() / 2), "Could not import. Sketch pasteboard is damaged.", 0, -1},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        // Needed in each round: eventData() would otherwise return the failure of the first row
        // for the later ones.
        events.names.clear();
        events.data.clear();
        result = run({contentObject(QStringLiteral("com.bohemiancoding.sketch.v3"), f.payload)}, false);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->info(), f.info);
        EXPECT_TRUE(result.error->URL().isEmpty());
        const ns::DictionaryPtr failure = eventData("sketch_pasteboard_import_error");
        ASSERT_TRUE(failure);
        EXPECT_EQ(integerIn(failure, "kind"), f.kind);
        EXPECT_EQ(integerIn(failure, "pasteboardVersion"), f.pasteboardVersion);
        EXPECT_EQ(integerIn(failure, "pasteboard"), 1);
        // The text shown to the user stays out of the event, as it does for documents.
        EXPECT_EQ(failure->objectForKey(QStringLiteral("info")), nullptr);
    }
}

TEST(KesSketchImportMessages, EveryKindForDocumentsAndPasteboards)
{
    // INFO marks where the importer's own text may appear. Kinds 3 and 4 use it as the sentence,
    // kind 6 appends it after a colon, and kinds 0, 1, 2 and 5 drop it for fixed wording. Kinds 0
    // and 1 read alike. The pasteboard texts follow the same pattern without a file name.
    const struct {
        long kind;
        const char *document;
        const char *pasteboard;
    } rows[] = {
        {0, "Could not import Doc.sketch. Sketch document is damaged.", "Could not import. Sketch pasteboard is damaged."},
        {1, "Could not import Doc.sketch. Sketch document is damaged.", "Could not import. Sketch pasteboard is damaged."},
        {2, "Could not import Doc.sketch. Invalid Sketch document format.", "Could not import. Invalid Sketch pasteboard format."},
        {3, "Could not import Doc.sketch. INFO", "Could not import. INFO"},
        {4, "Could not import Doc.sketch. INFO", "Could not import. INFO"},
        {5,
         "Could not import Doc.sketch because Sketch.app required to import the document could not be found. Please place Sketch.app into your "
         "Applications folder.",
         "Could not import because Sketch.app required to import the pasteboard could not be found. Please place Sketch.app into your Applications "
         "folder."},
        {6, "Could not import Doc.sketch because Sketch Tool returned error: INFO", "Could not import because Sketch Tool returned error: INFO"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(KesImportController::sketchDocumentErrorMessage(row.kind, "Doc.sketch", "INFO"), row.document) << row.kind;
        EXPECT_EQ(KesImportController::sketchPasteboardErrorMessage(row.kind, "INFO"), row.pasteboard) << row.kind;
    }
}

} // namespace
} // namespace kes_import_test

// ---- damaged input through the document's road

namespace kes_import_test {
namespace {

// A zip whose meta.json inflates to 64 MB of spaces from some 64 KB.
QByteArray zipBomb()
{
    // 64 << 20 is 67,108,864 bytes of a single character, which deflate shrinks to about a
    // thousandth. The archive is small to pass around, and its size shows only when the entry is
    // unpacked.
    return KesTestZip({{"meta.json", QByteArray(64 << 20, ' ')}});
}

// Puts a real document in front of the import, so that the tests see what a user would: the alert,
// the model and the undo state. The alert presenter is scripted and records what it is asked to
// show.
class KesVectorImportDocumentTest : public KesVectorImportTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the rest builds on what it installs. The
        // environment must then be complete before the document is created from it in the last
        // step.
        KesVectorImportTest::SetUp();
        installedAlerts.emplace(alerts);
        environment.actionClasses = KesCommandClasses();
        environment.importSessionFactory = KesImportController::factory();
        // Each repository gets a sink that discards usage events and a fixed user name, so the
        // result does not depend on the machine or its account.
        environment.prepareRepository = [](KesRepository &repository) {
            repository.setUsageEventSink([](const QString &) {});
            repository.setUserNameSource([] { return QStringLiteral("ada"); });
        };
        document = KesDocument::untitledDocument(environment);
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the document goes while the alert
        // presenter is still installed, then the presenter, then the base fixture.
        document.reset();
        installedAlerts.reset();
        KesVectorImportTest::TearDown();
    }

    KesDocumentEnvironment environment;
    KesDocumentPtr document;
    std::shared_ptr<KesScriptedAlertPresenter> alerts = std::make_shared<KesScriptedAlertPresenter>();
    // Optional so that the override can begin in SetUp and end in TearDown, before the base
    // fixture is torn down, instead of lasting as long as the test object.
    std::optional<KesInstalled<KesAlertPresenter>::Override> installedAlerts;
};

TEST_F(KesVectorImportDocumentTest, DamagedFilesAndPastesShowTheAlertAndChangeNothing)
{
    const QByteArray pdf = pdfOfPages(3, {100, 100});
    // Valid JSON with the wrong types: "layers" is a number here, and the artboard's frame below
    // is an array. Both must be refused as an invalid format, not as a damaged file.
    SketchJSON wrongTypes = sketchPage("P1");
    wrongTypes["layers"] = 3;
    SketchJSON wrongFrame = sketchPage("P1", {sketchArtboard("A", "A", SketchJSON::array())});
    QByteArray deep;
    // Builds 10,000 nested objects around the number 1, in 50,000 + 1 + 10,000 = 60,001 bytes. The
    // text is well formed, so its depth is what the import has to cope with, and a parser that
    // recurses without a limit could exhaust the stack.
    for (int i = 0; i < 10000; ++i) deep += "{\"a\":";
    deep += "1";
    for (int i = 0; i < 10000; ++i) deep += "}";
    // A pasteboard without layers; the last case cuts three bytes off its end, so the header is
    // whole and the compressed stream is not.
    const QByteArray good = sketchPasteboardPayload(sketchPasteboard({}));
    const QString sketchUTI = QStringLiteral("com.bohemiancoding.sketch.drawing.single");
    const QString pasteUTI = QStringLiteral("com.bohemiancoding.sketch.v3");
    const struct {
        const char *name;
        KesContentObjectPtr object;
        const char *info; // the start of the alert's text
    } cases[] = {
        {"a PDF cut at half its length", pdfObject(pdf.left(pdf.size() / 2), "Cut.pdf"), "Could not import"},
        {"random bytes named .pdf", pdfObject(QByteArray(3000, '\x5a'), "Noise.pdf"), "Could not import Noise.pdf. PDF document is damaged."},
        {"an SVG that is not XML", contentObject(QStringLiteral("public.svg-image"), "<svg <<", "Bad.svg"), "Could not import Bad.svg. SVG document is damaged."},
        {"a Sketch zip bomb", contentObject(sketchUTI, zipBomb(), "Bomb.sketch"), "Could not import Bomb.sketch."},
        {"layers a number", contentObject(sketchUTI, sketchArchive(sketchMeta({"P1"}), sketchDocument(), {{"P1", wrongTypes}}), "Types.sketch"),
         "Could not import Types.sketch. Invalid Sketch document format."},
        {"a frame that is an array", contentObject(sketchUTI, sketchArchive(sketchMeta({"P1"}), sketchDocument(), {{"P1", wrongFrame}}), "Frame.sketch"),
         "Could not import Frame.sketch. Invalid Sketch document format."},
        {"JSON nested 10,000 deep",
         contentObject(sketchUTI, KesTestZip({{"meta.json", deep}, {"document.json", deep}}), "Deep.sketch"), "Could not import Deep.sketch."},
        {"a pasteboard claiming 4 GB", contentObject(pasteUTI, QByteArray(12, 0) + "bvx$\xff\xff\xff\xff" + QByteArray(100, 'x')),
         "Could not import. Sketch pasteboard is damaged."},
        {"a pasteboard cut short", contentObject(pasteUTI, good.left(good.size() - 3)), "Could not import. Sketch pasteboard is damaged."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one document, so the state is noted anew before each import and compared
        // with what is there afterwards.
        const KesModelPtr before = document->documentContext()->model();
        const bool couldUndo = document->canUndo();
        const std::size_t alertsBefore = alerts->shownAlerts().size();
        document->importContentObjects({c.object}, false);
        // The import finishes on the run loop; without turning it the alert would not have been
        // shown yet.
        KesRunLoop::main().runUntilIdle();
        // Exactly one more alert: none would hide the failure from the user, two would report it
        // twice.
        ASSERT_EQ(alerts->shownAlerts().size(), alertsBefore + 1);
        EXPECT_EQ(alerts->shownAlerts().back().messageText, QStringLiteral("Could not import file."));
        EXPECT_TRUE(alerts->shownAlerts().back().informativeText.startsWith(QString::fromUtf8(c.info))) << alerts->shownAlerts().back().informativeText.toStdString();
        // Compares the pointers, so even an equal model put in place of the old one would count as
        // a change.
        EXPECT_EQ(document->documentContext()->model(), before);
        EXPECT_EQ(document->canUndo(), couldUndo);
    }
}

} // namespace
} // namespace kes_import_test
