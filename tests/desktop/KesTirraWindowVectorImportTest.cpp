// Vector and Sketch content entering the real tirra: a PDF named on the
// command line, a Sketch document through File > "Open Sketch Document…" and
// its real file dialog, Sketch pasteboard data owned by another program and
// pasted, and a damaged PDF and one with a page of garbage through File >
// "Import Image…" with their alerts.
// Every window is grabbed and kept beside the program; the documents are
// saved and read back for their scenes.
#include "KesTirraWindowFixture.h"

#include "KesTestPDFWriter.h"
#include "KesTestSketchFixtures.h"

#include "model/KesModel.h"
#include "platform/compression/KesCompressionStream.h"
#include "platform/graphics/CGPDFContext.h"

namespace {

QStringList kesSceneNamesOf(const KesDocumentPtr &document)
{
    QStringList names;
    for (const auto &scene : document->context()->model()->scenes()) names << scene->name();
    return names;
}

QByteArray kesPDFOfPages(int pages, cg::Size size)
{
    auto context = cg::PDFContext::create(cg::Rect(0, 0, size.width, size.height));
    for (int i = 0; i < pages; ++i) {
        context->beginPage();
        context->setRGBFillColor(0.1 * i, 0.5, 0.9, 1);
        context->fillRect(cg::Rect(20, 20, 100, 60));
        context->endPage();
    }
    return context->close();
}

// A Sketch document: the artboard "Home" in grey holding a red card, and a
// page of one master.
QByteArray kesSketchDocument()
{
    SketchJSON card = sketchShape("rectangle", "CARD", "Card", sketchRect(40, 60, 200, 120));
    card["style"] = sketchStyleWith({sketchFill(1, 0, 0)});
    card["resizingConstraint"] = 9;
    const SketchJSON home = sketchArtboard("HOME", "Home", sketchRect(0, 0, 320, 568), {card}, sketchColor(0.8, 0.8, 0.8));
    const SketchJSON button = sketchSymbolMaster("BUTTON", "Button", {card}, sketchRect(0, 0, 300, 200));
    return sketchArchive(sketchMeta({"APP", "SYMBOLS"}), sketchDocument(), {{"APP", sketchPage("APP", {home})}, {"SYMBOLS", sketchPage("SYMBOLS", {button})}});
}

// Pages of 200 × 100, one per content stream (which may be garbage).
QByteArray kesPDFWithContentStreams(const QList<QByteArray> &streams)
{
    KesTestPDFDocument document;
    document.version = "1.4";
    for (const QByteArray &stream : streams) document.pages.push_back({QRectF(0, 0, 200, 100), {}, {}, {}, stream, {}, {}, {}});
    return kesTestPDFWrite(document);
}

void kesWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// A three-page PDF named on the command line: a new document of its three pages.
TEST_F(KesTirraWindowTest, APDFOnTheCommandLineOpensAsADocumentOfItsPages)
{
    const QString pdf = QDir(home.root()).filePath(QStringLiteral("Flyer.pdf"));
    kesWriteFile(pdf, kesPDFOfPages(3, {300, 200}));
    const auto tirra = launch({pdf});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    // The imported pages replace the untitled document's scene.
    // Each page's rectangle in its own colour, once the pages are drawn.
    const QColor first(0, 128, 230), third(51, 128, 230);
    const auto drawn = [&](const QImage &image) {
        const QRect canvas = kesCanvasArea(image);
        return !canvas.isEmpty() && !kesAreaOfColour(image, first, canvas, 10).isEmpty() && !kesAreaOfColour(image, third, canvas, 10).isEmpty();
    };
    const QImage shown = grabUntil(window, QStringLiteral("vector-pdf-pages"), drawn);
    EXPECT_TRUE(drawn(shown));
    const QString saved = QDir(home.root()).filePath(QStringLiteral("Flyer.tirra"));
    saveAsThroughTheDialogAndQuit(*tirra, window, saved, QStringLiteral("vector-pdf"));
    std::string reason;
    const KesDocumentPtr document = kesOpenSavedDocument(saved, &reason);
    ASSERT_TRUE(document) << reason;
    EXPECT_EQ(kesSceneNamesOf(document), QStringList({"Flyer (Page 1 of 3)", "Flyer (Page 2 of 3)", "Flyer (Page 3 of 3)"}));
    for (const auto &scene : document->context()->model()->scenes()) EXPECT_EQ(scene->frameWithoutContext().size, cg::Size(300, 200));
}

// File > "Open Sketch Document…": the real file dialog, the path typed;
// the artboard in its colour with its red card, and the master's scene.
TEST_F(KesTirraWindowTest, ASketchDocumentOpensThroughItsMenuItemAndTheFileDialog)
{
    const QString sketch = QDir(home.root()).filePath(QStringLiteral("App.sketch"));
    kesWriteFile(sketch, kesSketchDocument());
    // A saved document's window to start from: nothing to ask about on quitting.
    const QString start = QDir(home.root()).filePath(QStringLiteral("Start.tirra"));
    kesWriteBoxDocument(start);
    const auto tirra = launch({start});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const qint64 pid = tirra->pid();
    // The File menu's third entry.
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(16, 8))));
    ASSERT_FALSE(kesNextWindowOf(desktop, pid, {window}).isEmpty());
    for (const char *key : {"Down", "Down", "Down", "Return"}) ASSERT_TRUE(desktop.pressKeys(QLatin1String(key)));
    const QStringList dialogs = desktop.searchWindows({QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), QStringLiteral("^Open Sketch Document$")});
    ASSERT_EQ(dialogs.size(), 1) << tirra->output().toStdString();
    ASSERT_TRUE(desktop.focusWindow(dialogs.front()));
    ASSERT_TRUE(desktop.typeText(sketch));
    grab(dialogs.front(), QStringLiteral("vector-sketch-dialog"));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    // A new window of the imported document.
    const QString imported = firstWindow(*tirra);
    ASSERT_FALSE(imported.isEmpty()) << tirra->output().toStdString();
    const QColor grey(204, 204, 204);
    const QImage shown = grabUntil(imported, QStringLiteral("vector-sketch-document"), [&](const QImage &image) {
        return !kesAreaOfColour(image, kesBoxColour, kesCanvasArea(image), 8).isEmpty() && !kesAreaOfColour(image, grey, kesCanvasArea(image), 8).isEmpty();
    });
    EXPECT_FALSE(kesAreaOfColour(shown, kesBoxColour, kesCanvasArea(shown), 8).isEmpty());
    EXPECT_FALSE(kesAreaOfColour(shown, grey, kesCanvasArea(shown), 8).isEmpty());
    const QString saved = QDir(home.root()).filePath(QStringLiteral("App.tirra"));
    saveAsThroughTheDialogAndQuit(*tirra, imported, saved, QStringLiteral("vector-sketch"));
    std::string reason;
    const KesDocumentPtr document = kesOpenSavedDocument(saved, &reason);
    ASSERT_TRUE(document) << reason;
    EXPECT_EQ(kesSceneNamesOf(document), QStringList({"Home", "Button"}));
}

// Another program owns the clipboard with Sketch pasteboard data: Edit >
// Paste brings its artboards as scenes and its loose layer.
TEST_F(KesTirraWindowTest, SketchPasteboardDataOfAnotherProgramPastesAsScenesAndALayer)
{
    SketchJSON card = sketchShape("rectangle", "CARD", "Card", sketchRect(30, 40, 120, 80));
    card["style"] = sketchStyleWith({sketchFill(1, 0, 0)});
    const SketchJSON json = sketchPasteboard({sketchArtboard("A1", "Home", sketchRect(100, 200, 200, 300), {}, sketchColor(0.8, 0.8, 0.8)),
                                              sketchArtboard("A2", "Settings", sketchRect(400, 200, 200, 300), {}, sketchColor(0.8, 0.8, 0.8)), card});
    const QString payload = QDir(home.root()).filePath(QStringLiteral("pasteboard.bin"));
    kesWriteFile(payload, QByteArray(12, '\0') + KesLZFSEEncode(sketchText(json)));
    const QString path = QDir(home.root()).filePath(QStringLiteral("Paste.tirra"));
    kesWriteDocument(path, kes_test_document::model({kes_test_document::scene("Scene 1", {}, cg::Rect(0, 0, 320, 568))}));
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    KesTestDesktopProgram owner(desktop, home, QStringLiteral(KES_CLIPBOARD_OWNER_PROBE), {QStringLiteral("com.bohemiancoding.sketch.v3"), payload});
    ASSERT_TRUE(owner.waitForLine(QStringLiteral("owned"))) << owner.output().toStdString();
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+v")));
    const QImage shown = grabUntil(window, QStringLiteral("vector-sketch-paste"),
                                   [&](const QImage &image) { return !kesAreaOfColour(image, kesBoxColour, kesCanvasArea(image), 8).isEmpty(); });
    EXPECT_FALSE(kesAreaOfColour(shown, kesBoxColour, kesCanvasArea(shown), 8).isEmpty()) << tirra->output().toStdString();
    EXPECT_EQ(desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}), QStringList{window}) << "no alert";
    const QString saved = QDir(home.root()).filePath(QStringLiteral("Pasted.tirra"));
    saveAsThroughTheDialogAndQuit(*tirra, window, saved, QStringLiteral("vector-paste"));
    std::string reason;
    const KesDocumentPtr document = kesOpenSavedDocument(saved, &reason);
    ASSERT_TRUE(document) << reason;
    // A paste makes scenes: the loose layer comes in the import's own scene.
    EXPECT_EQ(kesSceneNamesOf(document), QStringList({"Scene 1", "Imported Layers", "Home", "Settings"}));
    ASSERT_EQ(document->context()->model()->scenes().size(), 4u);
    const KesLayerArray &layers = document->context()->model()->scenes()[1]->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->name(), "Card");
}

// Damaged PDFs through File > "Import Image…": the import alert with its
// message, as the alert presenter draws it. A file that cannot be read at
// all changes nothing; one whose second page is garbage brings its three
// pages in after the alert.
TEST_F(KesTirraWindowTest, ADamagedPDFThroughImportImageShowsTheAlertWithItsMessage)
{
    const QByteArray good = "1 0 0 rg 10 10 50 50 re f";
    const struct {
        const char *file;
        QByteArray bytes;
        const char *informative;
        QStringList scenesAfter; // empty: the document stays as it was saved
    } cases[] = {
        {"Broken", "%PDF-1.4\n" + QByteArray(2000, '\x7f'), "Could not import Broken.pdf. PDF document is damaged.", {}},
        {"Garbage",
         kesPDFWithContentStreams({good, "0 0 1 rg 10 10 50 50 re f (unterminated <<<< ]]] BT /F9 Tf ) ) \x01\x02 q Q Q Q", good}),
         "Could not import all of Garbage.pdf. Failed to parse page 2.",
         {"Scene 1", "Garbage (Page 1 of 3)", "Garbage (Page 2 of 3)", "Garbage (Page 3 of 3)"}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.file);
        const QString prefix = QStringLiteral("vector-%1").arg(QString::fromUtf8(row.file).toLower());
        const QString message = QStringLiteral("Could not import file.");
        const QString informative = QString::fromUtf8(row.informative);
        KesTestDesktopProgram reference(desktop, home, QStringLiteral(KES_DESKTOP_ALERT_PROBE),
                                        {QStringLiteral("--critical"), message, informative, QStringLiteral("OK")});
        const std::optional<QString> referenceWindow = reference.waitForLine(QStringLiteral("painted "));
        ASSERT_TRUE(referenceWindow) << reference.output().toStdString();
        const QImage expected = grab(*referenceWindow, prefix + QStringLiteral("-alert-expected"));
        ASSERT_TRUE(desktop.focusWindow(*referenceWindow));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        ASSERT_EQ(reference.waitForExit(), 0);

        const QString pdf = QDir(home.root()).filePath(QString::fromUtf8(row.file) + QStringLiteral(".pdf"));
        kesWriteFile(pdf, row.bytes);
        const QString path = QDir(home.root()).filePath(QString::fromUtf8(row.file) + QStringLiteral("-import.tirra"));
        kesWriteBoxDocument(path);
        const auto tirra = launch({path});
        const QString window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        const QString title = desktop.windowName(window);
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+i")));
        const QString panel = kesNextWindowOf(desktop, tirra->pid(), {window});
        ASSERT_FALSE(panel.isEmpty()) << tirra->output().toStdString();
        grab(panel, prefix + QStringLiteral("-import-panel"));
        ASSERT_TRUE(desktop.focusWindow(panel));
        ASSERT_TRUE(desktop.typeText(pdf));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        // The panel and its completion list go away, the alert comes: the
        // program's other windows are grabbed until one shows the alert.
        QImage shown;
        QString alert;
        QElapsedTimer guard;
        guard.start();
        while (alert.isEmpty() && guard.elapsed() < kesTestDesktopGuardMilliseconds) {
            for (const QString &candidate : kesVisibleWindowsOf(desktop, tirra->pid())) {
                if (candidate == window || candidate == panel) continue;
                const QImage picture = grab(candidate, prefix + QStringLiteral("-alert"));
                // The focus ring of the button may be drawn a frame later: 1 % of the pixels may differ.
                if (!picture.isNull() && picture.size() == expected.size() &&
                    kesImageDifference(picture, expected, 8).pixelsOver <= picture.width() * picture.height() / 100) {
                    alert = candidate;
                    shown = picture;
                    break;
                }
                if (!picture.isNull()) shown = picture;
            }
            QThread::msleep(50);
        }
        ASSERT_FALSE(alert.isEmpty()) << (shown.size() == expected.size() ? kesImageDifference(shown, expected, 8).pixelsOver : -1) << " "
                                      << shown.width() << "x" << shown.height() << " " << expected.width() << "x" << expected.height();
        EXPECT_TRUE(kesImagesMatch(shown, expected, {.channelTolerance = 8, .pixelBudget = shown.width() * shown.height() / 100}));
        ASSERT_TRUE(desktop.focusWindow(alert));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        if (row.scenesAfter.isEmpty()) {
            // Nothing changed: the document is as it was saved.
            EXPECT_EQ(desktop.windowName(window), title);
            kesExpectBoxInScene(grab(window, prefix + QStringLiteral("-after")));
            continue;
        }
        // The pages that could be read came in: once the alert is gone, shown,
        // then saved and read back.
        QElapsedTimer closing;
        closing.start();
        while (kesVisibleWindowsOf(desktop, tirra->pid()).contains(alert) && closing.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
        ASSERT_FALSE(kesVisibleWindowsOf(desktop, tirra->pid()).contains(alert));
        grab(window, prefix + QStringLiteral("-after"));
        const QString saved = QDir(home.root()).filePath(QString::fromUtf8(row.file) + QStringLiteral("-imported.tirra"));
        saveAsThroughTheDialogAndQuit(*tirra, window, saved, prefix + QStringLiteral("-save"));
        std::string reason;
        const KesDocumentPtr document = kesOpenSavedDocument(saved, &reason);
        ASSERT_TRUE(document) << reason;
        EXPECT_EQ(kesSceneNamesOf(document), row.scenesAfter);
    }
}
