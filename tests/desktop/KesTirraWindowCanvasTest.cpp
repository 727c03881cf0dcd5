// What the real tirra's canvas and inspector show on a desktop of the test's
// own (KesTestDesktop): Zoom to Fit from a close-up drawing the whole scene
// in every frame of the way, the scene kept on screen while the View menu
// switches renderers, documents holding extreme numbers opened and dragged,
// a symbol made and detached drawn at its size with both renderers, and the
// inspector's sections of a drawn rectangle, and a document of a megabyte
// of words in one text layer answering each step.
#include "KesTirraWindowFixture.h"

#include "artwork/KesInspectorArtSheet.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "styles/KesShadowContainer.h"
#include "styles/KesStroke.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"
#include "values/KesString.h"
#include "values/KesShadow.h"

#include "KesTestImageComparison.h"

#include <tuple>

namespace {

// The pixels inside a scene that are neither its white ground nor its red
// box (nor a mix of the two at the box's edges): the dark of a part the
// frame left undrawn. The scene lies inside its black one-pixel border,
// which the frame draws around it however much of it is drawn.
int kesUndrawnPixelsInScene(const QImage &shown, const QRect &canvas)
{
    QRect scene;
    for (int y = canvas.top(); y <= canvas.bottom(); ++y)
        for (int x = canvas.left(); x <= canvas.right(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) <= 2) scene = scene.united(QRect(x, y, 1, 1));
        }
    if (scene.width() < 100 || scene.height() < 100) return -1;
    int undrawn = 0;
    // The overlay scrollers flash along the canvas's right and bottom edges
    // while the zoom changes: their strips are not the scene's to draw.
    constexpr int scrollerStrip = 16;
    const QRect inside = scene.adjusted(2, 2, -2, -2).intersected(canvas.adjusted(0, 0, -scrollerStrip, -scrollerStrip));
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (std::max({shown.pixelColor(x, y).red(), shown.pixelColor(x, y).green(), shown.pixelColor(x, y).blue()}) < 200) ++undrawn;
    return undrawn;
}

} // namespace

// Zoomed in until the scene covers the canvas, then Zoom to Fit Everything:
// every frame of the way back, the quick ones drawn from the zoomed-in
// rendering included, shows the scene white where it is white.
TEST_F(KesTirraWindowTest, ZoomToFitFromCloseUpShowsTheWholeSceneInEveryFrame)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    // The canvas: the workspace on the row and the column through the scene's middle.
    const QImage before = grab(window, QStringLiteral("zoom-fit-before"));
    const QPoint middle = kesSceneOnScreen(before).center();
    const QRect row = kesCanvasArea(before, QRect(0, middle.y(), before.width(), 1));
    const QRect column = kesAreaOfColour(before, kesWorkspace, QRect(middle.x(), 0, 1, before.height()));
    const QRect canvas(QPoint(row.left(), column.top()), QPoint(row.right(), column.bottom()));
    ASSERT_GT(canvas.width(), 400);
    ASSERT_GT(canvas.height(), 400);
    ASSERT_TRUE(desktop.focusWindow(window));
    // Each zoom step is answered before the next: read until the scene
    // shows larger than before the key (or already covers the canvas) and
    // the same in two pictures running.
    const auto covers = [&](const QRect &ground) { return ground.width() >= canvas.width() - 4 && ground.height() >= canvas.height() - 4; };
    QRect zoomed = kesAreaOfColour(before, kesSceneGround, canvas);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+equal")));
        const QRect pressed = zoomed;
        QRect last;
        QElapsedTimer guard;
        guard.start();
        do {
            last = zoomed;
            zoomed = kesAreaOfColour(grab(window, QStringLiteral("zoom-fit-step")), kesSceneGround, canvas);
        } while (guard.elapsed() < kesTestDesktopGuardMilliseconds && ((zoomed.width() <= pressed.width() && zoomed.height() <= pressed.height() && !covers(zoomed)) || zoomed != last));
    }
    const QImage close = grab(window, QStringLiteral("zoom-fit-close-up"));
    ASSERT_FALSE(close.isNull());
    const QRect closeGround = kesAreaOfColour(close, kesSceneGround, canvas);
    ASSERT_GE(closeGround.width(), canvas.width() - 4) << "the scene does not cover the canvas when zoomed in";
    ASSERT_GE(closeGround.height(), canvas.height() - 4) << "the scene does not cover the canvas when zoomed in";

    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+1")));
    for (int frame = 0; frame < 8; ++frame) {
        const QImage shown = grab(window, QStringLiteral("zoom-fit-%1").arg(frame));
        ASSERT_FALSE(shown.isNull());
        const QRect ground = kesAreaOfColour(shown, kesSceneGround, canvas);
        if (ground.width() >= canvas.width() - 4 && ground.height() >= canvas.height() - 4) continue; // still the close-up
        EXPECT_EQ(kesUndrawnPixelsInScene(shown, canvas), 0) << "frame " << frame;
    }
    // Read until the zoom has come to its end: the whole scene inside the
    // canvas, the same in two pictures running.
    QImage fitted;
    QRect shownScene, lastScene;
    QElapsedTimer guard;
    guard.start();
    do {
        lastScene = shownScene;
        fitted = grab(window, QStringLiteral("zoom-fit-after"));
        shownScene = kesAreaOfColour(fitted, kesSceneGround, canvas);
    } while (guard.elapsed() < kesTestDesktopGuardMilliseconds && (covers(shownScene) || !canvas.contains(shownScene.adjusted(-8, -8, 8, 8)) || shownScene != lastScene));
    EXPECT_EQ(kesUndrawnPixelsInScene(fitted, canvas), 0);
    EXPECT_FALSE(kesSceneOnScreen(fitted).isEmpty());
}

namespace {

// Opens the menu whose title is the given run of text along the menu bar
// (0 File, 1 Edit, 2 Insert, 3 Arrange, 4 View) with a click on it, and
// once its list shows (one more window of the program) presses the keys in
// it. The list's window, when asked, is answered before the keys.
bool kesChooseFromTheMenuBar(const KesTestDesktop &desktop, const KesTestDesktopProgram &tirra, const QString &window, const QImage &shown, int titleIndex,
                             const QStringList &keys, QString *list = nullptr)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0, gap = 99; x < shown.width(); ++x) {
        bool text = false;
        for (int y = 2; y < 18 && !text; ++y) text = shown.pixelColor(x, y).lightness() < 100;
        if (!text) {
            ++gap;
            continue;
        }
        if (gap >= 6) runs.emplace_back(x, x);
        runs.back().second = x;
        gap = 0;
    }
    if (int(runs.size()) <= titleIndex) return false;
    const int title = (runs[titleIndex].first + runs[titleIndex].second) / 2;
    const QStringList known = kesVisibleWindowsOf(desktop, tirra.pid());
    if (!desktop.focusWindow(window)) return false;
    if (!desktop.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(title), QStringLiteral("10"), QStringLiteral("click"),
                          QStringLiteral("1")}))
        return false;
    const QString opened = kesNextWindowOf(desktop, tirra.pid(), known);
    if (opened.isEmpty()) return false;
    if (list) *list = opened;
    QStringList arguments;
    for (const QString &key : keys) arguments << QStringLiteral("key") << key;
    return arguments.isEmpty() || desktop.xdotool(arguments).has_value();
}

// Chooses the other renderer from the View menu: the up arrow wraps from the
// top to the last entry that can be chosen: the menu ends with Layer
// Rendering and GPU Rendering, the one in use disabled.
bool kesChooseTheOtherRendererFromTheViewMenu(const KesTestDesktop &desktop, const KesTestDesktopProgram &tirra, const QString &window, const QImage &shown)
{
    return kesChooseFromTheMenuBar(desktop, tirra, window, shown, 4, {QStringLiteral("Up"), QStringLiteral("Return")});
}

} // namespace

// View > Layer Rendering shows the file's box through the layer renderer;
// View > GPU Rendering again shows it at once, with no edit in between.
TEST_F(KesTirraWindowTest, SwitchingRenderersFromTheViewMenuKeepsTheSceneShown)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Box.tirra"));
    kesWriteBoxDocument(path);
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    QImage shown = grab(window, QStringLiteral("renderer-gpu"));
    kesExpectBoxInScene(shown);
    // The layer renderer paints its own workspace, without the scenes'
    // borders: there the box alone is looked for.
    for (const auto &[entry, picture, wholeScene] :
         {std::tuple{"Layer Rendering", "renderer-layers", false}, std::tuple{"GPU Rendering", "renderer-gpu-again", true}}) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(kesChooseTheOtherRendererFromTheViewMenu(desktop, *tirra, window, shown));
        // The box shows as soon as the menu has gone (or the guard passes).
        QElapsedTimer guard;
        guard.start();
        do shown = grab(window, QString::fromLatin1(picture));
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesAreaOfColour(shown, kesBoxColour).width() < kesBoxFrame.width() - 2);
        EXPECT_NEAR(kesAreaOfColour(shown, kesBoxColour).width(), kesBoxFrame.width(), 2);
        EXPECT_NEAR(kesAreaOfColour(shown, kesBoxColour).height(), kesBoxFrame.height(), 2);
        if (wholeScene) kesExpectBoxInScene(shown);
    }
}

// Documents holding the numbers a stored document may hold at the edges of
// what the reader takes, one number in one field each (a size, scale,
// stroke width, miter limit, text size, letter spacing, scene position or
// shadow blur): each opens to its first frame, takes a drag across the
// canvas, and still answers the quit key within ten seconds (by quitting
// or by asking to save the drag's change).
TEST_F(KesTirraWindowTest, DocumentsOfExtremeNumbersOpenAndTakeADrag)
{
    using namespace kes_test_document;
    struct Case {
        QString name;
        KesModelPtr model;
    };
    const auto inScene = [](KesLayerArray layers, cg::Rect frame = cg::Rect(0, 0, 320, 568)) { return model({scene("Scene 1", std::move(layers), frame)}); };
    std::vector<Case> cases;
    for (const double number : {1e9, -1e9, 3.4e38, -3.4e38}) {
        const QString n = QString::number(number, 'g', 3);
        // Sizes are positive in the model.
        if (number > 0) {
            cases.push_back({QStringLiteral("width ") + n, inScene({kesRedBox({{"width", number}})})});
            cases.push_back({QStringLiteral("height ") + n, inScene({kesRedBox({{"height", number}})})});
        }
        cases.push_back({QStringLiteral("scale ") + n, inScene({kesRedBox({{"scale", number}})})});
        const KesLayerPtr stroked = kesRedBox()->replacingStroke(KesStroke::defaultStroke());
        cases.push_back({QStringLiteral("stroke width ") + n, inScene({stroked->changingAttributes(numbers({{"stroke_width", number}}))})});
        cases.push_back({QStringLiteral("miter limit ") + n,
                         inScene({stroked->changingAttributes(numbers({{"stroke_width", 8}, {"stroke_miterLimit", number}}))})});
        const KesLayerPtr text = layer(KesLayerKind_Text, "Label", {{"left", 40}, {"top", 40}, {"width", 200}, {"height", 60}});
        if (number > 0) cases.push_back({QStringLiteral("text size ") + n, inScene({text->changingAttributes(numbers({{"fontSize", number}}))})});
        cases.push_back({QStringLiteral("letter spacing ") + n, inScene({text->changingAttributes(numbers({{"characterSpacing", number}}))})});
        cases.push_back({QStringLiteral("scene left ") + n, inScene({kesRedBox()}, cg::Rect(number, 0, 320, 568))});
    }
    for (const double radius : {1e9, 3.4e38, 1e308}) {
        const auto shadow = KesShadowContainer::containerWithShadow(KesShadow::shadowWithColor(KesColor::colorWithRed(0, 0, 0, 1), {0, 10}, radius), true,
                                                                   KesAttributeOuterShadowPrefix);
        cases.push_back({QStringLiteral("shadow blur ") + QString::number(radius, 'g', 3), inScene({kesRedBox()->replacingOuterShadow(shadow)})});
    }
    constexpr int answerMilliseconds = 10000;
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = QDir(home.root()).filePath(QStringLiteral("Extreme %1.tirra").arg(index++));
        kesWriteDocument(path, c.model);
        if (HasFatalFailure()) return;
        const auto tirra = launch({path});
        const std::optional<QString> first = tirra->waitForLine(QStringLiteral("first-frame "), answerMilliseconds);
        ASSERT_TRUE(first.has_value()) << tirra->output().toStdString();
        const QString window = *first;
        const std::optional<QRect> frame = desktop.windowGeometry(window);
        ASSERT_TRUE(frame.has_value());
        const auto at = [&](int x, int y) {
            return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)};
        };
        const QPoint middle(frame->width() / 2, frame->height() / 2);
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(at(middle.x(), middle.y()) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                    at(middle.x() + 30, middle.y() + 20) + at(middle.x() + 60, middle.y() + 40) +
                                    QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
        const int exitCode = tirra->waitForExit(answerMilliseconds);
        if (exitCode == -1) {
            // Still running: it answered if it asks whether to save.
            const QStringList windows = desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}, answerMilliseconds);
            EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
            EXPECT_GE(windows.size(), 2) << tirra->output().toStdString();
            if (windows.size() < 2) grab(window, QStringLiteral("extreme-") + QString::number(index));
        } else {
            EXPECT_EQ(exitCode, 0) << tirra->output().toStdString();
        }
    }
}

// The file's box made a symbol (Arrange > Create Symbol by its keys) and
// detached again (Arrange > Detach Symbol) draws at the same place and size
// as it stood before, through the renderer in use while it changed and
// through the other one chosen afterwards: the GPU renderer first or the
// layer renderer first, on a plain screen and on one scaled twice as a
// high-density one is.
TEST_F(KesTirraWindowTest, ASymbolMadeAndDetachedDrawsAtItsSizeWithBothRenderers)
{
    struct Case {
        const char *name;
        const char *scale;
        bool layersFirst;
    };
    for (const Case &entry : {Case{"gpu-first-1x", "1", false}, Case{"gpu-first-2x", "2", false}, Case{"layers-first-1x", "1", true}}) {
        SCOPED_TRACE(entry.name);
        const QString picture = QStringLiteral("symbol-%1-").arg(QLatin1String(entry.name));
        const QString path = QDir(home.root()).filePath(QStringLiteral("Box %1.tirra").arg(QLatin1String(entry.name)));
        kesWriteBoxDocument(path);
        const auto tirra = std::make_unique<KesTestDesktopProgram>(
            desktop, home, kesTirra, QStringList{path}, KesTestVulkanDriver::CPU,
            QHash<QString, QString>{{QStringLiteral("TIRRA_REPORT_FIRST_FRAME"), QStringLiteral("1")},
                                    {QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(entry.scale)}});
        const QString window = firstWindow(*tirra);
        ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
        QImage shown = grab(window, picture + QStringLiteral("box"));
        // The one red of the window: the scaled window shows less workspace than scene.
        const QRect box = kesAreaOfColour(shown, kesBoxColour);
        ASSERT_NEAR(box.width(), kesBoxFrame.width() * QByteArray(entry.scale).toInt(), 2);
        // The box's surroundings, clear of the symbol's scene that shows beside the document's.
        const QRect around = box.adjusted(-box.height() / 4, -box.height() / 4, box.height() / 4, box.height() / 4);
        // What the window shows once the box is drawn there again (or the guard passed).
        const auto boxShown = [&](const QString &name) {
            QElapsedTimer guard;
            guard.start();
            do shown = grab(window, picture + name);
            while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesAreaOfColour(shown, kesBoxColour, around).width() < box.width() - 2);
            return kesAreaOfColour(shown, kesBoxColour, around);
        };
        // The GPU renderer draws the selection's outline over the box's edge.
        const auto expectTheBox = [&](const QRect &drawn) {
            EXPECT_NEAR(drawn.left(), box.left(), 2);
            EXPECT_NEAR(drawn.top(), box.top(), 2);
            EXPECT_NEAR(drawn.width(), box.width(), 2);
            EXPECT_NEAR(drawn.height(), box.height(), 2);
        };
        if (entry.layersFirst) {
            ASSERT_TRUE(kesChooseTheOtherRendererFromTheViewMenu(desktop, *tirra, window, shown));
            expectTheBox(boxShown(QStringLiteral("layers")));
        }

        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(kesClickAt(window, box.center())));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+k")));
        {
            // Made, the document has a change to save.
            SCOPED_TRACE("the symbol's instance");
            QElapsedTimer guard;
            guard.start();
            while (!desktop.windowName(window).contains(QLatin1Char('*')) && guard.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
            ASSERT_TRUE(desktop.windowName(window).contains(QLatin1Char('*'))) << desktop.windowName(window).toStdString();
            expectTheBox(boxShown(QStringLiteral("instance")));
        }
        // The Arrange menu's last entries: Create Symbol, Detach Symbol, Go to
        // Symbol Scene and Back to Previous Scene, which has no scene to go back to.
        QString list;
        ASSERT_TRUE(kesChooseFromTheMenuBar(desktop, *tirra, window, shown, 3, {QStringLiteral("Up"), QStringLiteral("Up")}, &list));
        grab(list, picture + QStringLiteral("menu"));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
        ASSERT_TRUE(kesEscapeBackTo(desktop, tirra->pid(), {window}));

        // Saved (the save's key comes after the menu's), the window shows
        // the detached box.
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+s")));
        {
            QElapsedTimer guard;
            guard.start();
            while (desktop.windowName(window).contains(QLatin1Char('*')) && guard.elapsed() < kesTestDesktopGuardMilliseconds) QThread::msleep(20);
            ASSERT_FALSE(desktop.windowName(window).contains(QLatin1Char('*'))) << desktop.windowName(window).toStdString();
        }
        {
            SCOPED_TRACE("detached");
            expectTheBox(boxShown(QStringLiteral("detached")));
        }
        ASSERT_TRUE(kesChooseTheOtherRendererFromTheViewMenu(desktop, *tirra, window, shown));
        {
            SCOPED_TRACE("detached, through the other renderer");
            expectTheBox(boxShown(QStringLiteral("detached-other")));
        }

        // The file, read once the application has quit (a reader beside its
        // save would stand in the save's way): its scene holds the box
        // itself again, no instance of its symbol, whose scene stays beside it.
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
        ASSERT_EQ(tirra->waitForExit(), 0) << tirra->output().toStdString();
        KesDocumentEnvironment environment;
        environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
        KesPlatformErrorPtr error;
        const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
        ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
        const KesSceneArray &scenes = document->documentContext()->model()->scenes();
        ASSERT_EQ(scenes.size(), 2u);
        ASSERT_EQ(scenes.front()->rootLayer()->sublayers().size(), 1u);
        const KesLayerPtr &saved = scenes.front()->rootLayer()->sublayers().front();
        EXPECT_EQ(saved->kind(), KesLayerKind_Rectangle);
        EXPECT_EQ(saved->name(), QStringLiteral("Box"));
    }
}


// A designer selects a rectangle and reads its sections in the inspector at
// the window's right edge: the header rows, one section each, separated; a
// click on the transform header opens it (its arrow turns) and makes no
// edit, so Undo takes the drawing away instead; a click on the inspector's
// empty space leaves the canvas's selection as it was.
TEST_F(KesTirraWindowTest, TheInspectorShowsTheDrawnRectanglesSectionsAndOpensOneWithoutAnEdit)
{
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage untitled = grab(window, QStringLiteral("inspector-untitled"));
    const QRect scene = kesSceneOnScreen(untitled);
    ASSERT_FALSE(scene.isEmpty());
    EXPECT_TRUE(kesInspectorSeparatorRows(untitled).empty()) << "nothing selected shows no section";
    const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
    ASSERT_FALSE(tool.isNull());
    const auto moveTo = [&](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
    };
    const auto inScene = [&](QPointF p) { return scene.topLeft() + p.toPoint(); };
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(moveTo(tool) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(desktop.xdotool(moveTo(inScene(kesDraggedFrame.topLeft())) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                moveTo(inScene(kesDraggedFrame.center())) + moveTo(inScene(kesDraggedFrame.bottomRight())) +
                                QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));

    // The drawn rectangle is selected: ten sections (opacity, corners,
    // resizing, position and size, transform, fill, stroke, shadow, blur and
    // the behaviour), nine separators between them.
    QImage selected;
    QElapsedTimer guard;
    guard.start();
    // Read until the inspector shows its sections and the canvas the drawn
    // rectangle's fill (a frame may still show the scene's ground there).
    const QPoint drawnMiddle = inScene(kesDraggedFrame.center());
    do selected = grab(window, QStringLiteral("inspector-rectangle"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds
           && (kesInspectorSeparatorRows(selected).size() != kesRectangleSectionHeights.size() + 1 || kesNearColour(selected.pixelColor(drawnMiddle), kesSceneGround)));
    const std::vector<int> separators = kesInspectorSeparatorRows(selected);
    QString rows;
    for (int y : separators) rows += QString::number(y) + QLatin1Char(' ');
    ASSERT_EQ(separators.size(), kesRectangleSectionHeights.size() + 1) << "separators at " << rows.toStdString();
    for (std::size_t i = 1; i < separators.size(); ++i) EXPECT_EQ(separators[i] - separators[i - 1], kesRectangleSectionHeights[i - 1]) << i;
    const int left = selected.width() - kesInspectorColumn;
    const QRect transformHeader(left, separators[3] + 1, kesInspectorColumn, 37);
    const QRect resizingHeader(left, separators[1] + 1, kesInspectorColumn, 37);
    const QRect positionHeader(left, separators[2] + 1, kesInspectorColumn, 37);
    // A closed section's arrow looks as another closed one's; an open one's differs.
    const QRect arrow(4, 6, 26, 26);
    EXPECT_TRUE(kesImagesMatch(selected.copy(transformHeader).copy(arrow), selected.copy(resizingHeader).copy(arrow), {.channelTolerance = 2, .pixelBudget = 0}));
    EXPECT_FALSE(kesImagesMatch(selected.copy(transformHeader).copy(arrow), selected.copy(positionHeader).copy(arrow), {.channelTolerance = 2, .pixelBudget = 0}));

    // A click on the empty inspector below the sections keeps the canvas as it was.
    ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(left + 90, separators.back() + 200)) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    QThread::msleep(400);
    const QImage afterEmptyClick = grab(window, QStringLiteral("inspector-empty-click"));
    // The selection's outline along the rectangle's right edge is still drawn
    // (the corners' handles and marks change as the pointer moves, and are left out).
    const QRectF frame = kesDraggedFrame.translated(scene.topLeft());
    const QRect rightEdge(int(frame.right()) - 4, int(frame.top()) + 20, 9, int(frame.height()) - 40);
    EXPECT_TRUE(kesImagesMatch(afterEmptyClick.copy(rightEdge), selected.copy(rightEdge), {.channelTolerance = 2, .pixelBudget = 0}));
    EXPECT_EQ(kesInspectorSeparatorRows(afterEmptyClick), separators) << "the inspector still shows the rectangle";

    // The transform header opens: its arrow turns to the open look.
    // The pointer then leaves the header, whose arrow takes the accent colour under it.
    ASSERT_TRUE(desktop.xdotool(moveTo(transformHeader.center()) + QStringList{QStringLiteral("click"), QStringLiteral("1")} +
                                moveTo(QPoint(left + 90, separators.back() + 200))));
    const auto isOpen = [&](const QImage &shown) {
        return kesImagesMatch(shown.copy(transformHeader).copy(arrow), selected.copy(positionHeader).copy(arrow), {.channelTolerance = 2, .pixelBudget = 0});
    };
    QImage opened;
    guard.restart();
    do opened = grab(window, QStringLiteral("inspector-transform-open"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !isOpen(opened));
    EXPECT_TRUE(isOpen(opened));

    // Opening was no edit: Undo takes the drawing away.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QPoint middle = inScene(kesDraggedFrame.center());
    QImage undone;
    guard.restart();
    do undone = grab(window, QStringLiteral("inspector-undone"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !kesNearColour(undone.pixelColor(middle), kesSceneGround));
    EXPECT_TRUE(kesNearColour(undone.pixelColor(middle), kesSceneGround)) << "Undo did not take the drawing: opening a section made an undo step";
}

// A document of about a megabyte of words in one 12-point text layer opens
// to its first frame, takes Select All, one edit (a drag moves the layer)
// and the quit key, each answered: Select All by a new picture of the window
// and the quit by quitting or by asking to save, within ten seconds; the
// drag by the words shown moved.
TEST_F(KesTirraWindowTest, ADocumentOfAMegabyteOfWordsInOneTextLayerAnswersEachStep)
{
    using namespace kes_test_document;
    static const char *const words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed", "eiusmod"};
    QString string;
    string.reserve(1'000'100);
    for (std::uint32_t state = 7; string.size() < 1'000'000;) {
        state = state * 1664525u + 1013904223u;
        string += QLatin1String(words[(state >> 16) % 10]) + QLatin1Char(' ');
    }
    const KesLayerPtr text = layer(KesLayerKind_Text, "Long", {{"left", 10}, {"top", 10}, {"width", 300}, {"height", 540}})
                                 ->replacingText(KesText::textWithString({.string = KesString::stringWithValue(string),
                                                                          .fontName = KesString::stringWithValue(QStringLiteral("Inter-Regular")),
                                                                          .fontSize = KesNumber::numberWithValue(12),
                                                                          .characterSpacing = KesNumber::numberWithValue(0),
                                                                          .lineSpacing = KesNumber::numberWithValue(0)}));
    const QString path = QDir(home.root()).filePath(QStringLiteral("Long text.tirra"));
    kesWriteDocument(path, model({scene("Scene 1", {text}, cg::Rect(0, 0, 320, 568))}));
    if (HasFatalFailure()) return;
    constexpr int answerMilliseconds = kesHeavyAnswerMilliseconds;
    const auto tirra = launch({path});
    const std::optional<QString> first = tirra->waitForLine(QStringLiteral("first-frame "), answerMilliseconds);
    ASSERT_TRUE(first.has_value()) << tirra->output().toStdString();
    const QString window = *first;
    // Waits for the window to show another picture than the one given.
    const auto answered = [&](const QImage &before, const QString &name) {
        QElapsedTimer guard;
        guard.start();
        while (guard.elapsed() < answerMilliseconds) {
            const QImage now = grab(window, name);
            if (!now.isNull() && now != before) return now;
        }
        return QImage();
    };
    const QImage opened = grab(window, QStringLiteral("long-text-opened"));
    ASSERT_FALSE(opened.isNull());
    const QRect scene = kesSceneOnScreen(opened);
    ASSERT_FALSE(scene.isEmpty());
    // Words in the scene: ink on most of the text layer's rows.
    int inked = 0;
    for (int y = scene.top() + 14; y < scene.top() + 540; ++y) {
        bool ink = false;
        for (int x = scene.left() + 14; x < scene.left() + 300 && !ink; ++x) ink = opened.pixelColor(x, y).lightness() < 128;
        inked += ink;
    }
    EXPECT_GT(inked, 200);
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
    const QImage selected = answered(opened, QStringLiteral("long-text-selected"));
    ASSERT_FALSE(selected.isNull()) << "no answer to Select All";
    // The edit: the selected layer dragged 40 points to the right. Its
    // words' left edge (the first black column inside the scene) follows.
    const auto inkLeft = [&](const QImage &picture) {
        const QRect inside = scene.adjusted(4, 4, -4, -4);
        for (int x = inside.left(); x <= inside.right(); ++x)
            for (int y = inside.top(); y <= inside.bottom(); y += 2)
                if (picture.pixelColor(x, y).lightness() < 80) return x;
        return -1;
    };
    const int leftBefore = inkLeft(selected);
    ASSERT_GT(leftBefore, scene.left());
    const auto at = [&](QPoint p) { return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())}; };
    const QPoint grip(scene.left() + 160, scene.top() + 300);
    ASSERT_TRUE(desktop.xdotool(at(grip) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + at(grip + QPoint(20, 0)) + at(grip + QPoint(40, 0)) +
                                QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    // Every event of the drag is taken however late the press is handled,
    // but on a loaded machine the moved megabyte of words can take longer
    // than the answer bound to show: the picture is read until it shows the
    // move, within the desktop's guard (how fast is the benchmarks' measure).
    QElapsedTimer guard;
    guard.start();
    int leftAfter = leftBefore;
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && leftAfter < leftBefore + 30)
        leftAfter = inkLeft(grab(window, QStringLiteral("long-text-moved")));
    EXPECT_GE(leftAfter, leftBefore + 30) << "no answer to the drag";
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
    const int exitCode = tirra->waitForExit(answerMilliseconds);
    if (exitCode == -1) {
        // Still running: it answered if it asks whether to save.
        const QStringList windows = desktop.searchWindows({QStringLiteral("--pid"), QString::number(tirra->pid())}, answerMilliseconds);
        EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
        EXPECT_GE(windows.size(), 2) << tirra->output().toStdString();
        if (windows.size() < 2) grab(window, QStringLiteral("long-text-not-quit"));
    } else {
        EXPECT_EQ(exitCode, 0) << tirra->output().toStdString();
    }
}

// A drag of the drawn rectangle: while the button is held the inspector
// shows the moving layer's new position and nothing else changes in it or
// in the toolbar; after the release it shows what a fresh inspector of the
// moved rectangle shows (nothing left unpainted or stale by the steps that
// painted only the fields whose text changed).
TEST_F(KesTirraWindowTest, ADragPaintsTheInspectorsNewPositionAndLeavesNothingStale)
{
    const auto tirra = launch({});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage untitled = grab(window, QStringLiteral("drag-untitled"));
    const QRect scene = kesSceneOnScreen(untitled);
    ASSERT_FALSE(scene.isEmpty());
    const QPoint tool = kesRectangleToolOnScreen(untitled, scene);
    ASSERT_FALSE(tool.isNull());
    const auto moveTo = [&](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
    };
    const auto inScene = [&](QPointF p) { return scene.topLeft() + p.toPoint(); };
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(moveTo(tool) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(desktop.xdotool(moveTo(inScene(kesDraggedFrame.topLeft())) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                moveTo(inScene(kesDraggedFrame.center())) + moveTo(inScene(kesDraggedFrame.bottomRight())) +
                                QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    const int left = untitled.width() - kesInspectorColumn;
    const QRect inspector(left, 0, kesInspectorColumn, untitled.height());
    const auto sectionsShown = [](const QImage &shown) { return kesInspectorSeparatorRows(shown).size() == kesRectangleSectionHeights.size() + 1; };
    ASSERT_TRUE(sectionsShown(grabUntil(window, QStringLiteral("drag-drawn"), sectionsShown)));
    // The toolbar's buttons and the transform's summary fade in over half a second.
    QThread::msleep(1000);
    const QImage drawn = grab(window, QStringLiteral("drag-drawn"));
    const std::vector<int> separators = kesInspectorSeparatorRows(drawn);
    // The rows of the inspector whose pixels differ between two pictures.
    const auto changedRows = [&](const QImage &a, const QImage &b) {
        std::vector<int> rows;
        for (int y = 0; y < a.height(); ++y)
            for (int x = inspector.left(); x <= inspector.right(); ++x)
                if (!kesNearColour(a.pixelColor(x, y), b.pixelColor(x, y))) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    // The toolbar: 40 rows about the tools' middle, across the window.
    const QRect toolbar(0, tool.y() - 20, drawn.width(), 40);

    // Pressed in the middle, moved 40 points right in steps, still held.
    const QPoint middle = inScene(kesDraggedFrame.center());
    QStringList steps = moveTo(middle) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 8; ++i) steps += moveTo(middle + QPoint(5 * i, 0)) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.05")};
    ASSERT_TRUE(desktop.xdotool(steps));
    const QImage during = grabUntil(window, QStringLiteral("drag-during"), [&](const QImage &shown) { return !changedRows(drawn, shown).empty(); });
    const std::vector<int> duringRows = changedRows(drawn, during);
    ASSERT_FALSE(duringRows.empty()) << "the inspector does not show the new position while the button is held";
    // Every changed row lies in one section, between two separators.
    const auto section = std::upper_bound(separators.begin(), separators.end(), duringRows.front());
    ASSERT_NE(section, separators.end());
    EXPECT_GT(duringRows.front(), *(section - 1));
    EXPECT_LT(duringRows.back(), *section) << "rows " << duringRows.front() << "–" << duringRows.back() << " changed, beyond one section";
    EXPECT_TRUE(kesImagesMatch(during.copy(toolbar), drawn.copy(toolbar), {.channelTolerance = 2, .pixelBudget = 0})) << "the toolbar changed during the drag";

    ASSERT_TRUE(desktop.xdotool(QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    QThread::msleep(600);
    const QImage after = grab(window, QStringLiteral("drag-after"));
    EXPECT_TRUE(kesImagesMatch(after.copy(toolbar), drawn.copy(toolbar), {.channelTolerance = 2, .pixelBudget = 0})) << "the toolbar changed after the drag";

    // A click on the empty scene selects the scene, then the rectangle is
    // selected again: the inspector is stacked and painted anew, and shows
    // what it showed.
    const QPoint empty = inScene(QPointF(kesDraggedFrame.right() + 60, kesDraggedFrame.bottom() + 60));
    ASSERT_TRUE(scene.contains(empty));
    ASSERT_TRUE(desktop.xdotool(moveTo(empty) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_NE(kesInspectorSeparatorRows(grabUntil(window, QStringLiteral("drag-scene-selected"),
                                                  [&](const QImage &shown) { return kesInspectorSeparatorRows(shown) != separators; })),
              separators)
        << "the inspector still shows the rectangle";
    // The fresh inspector shows its sections before its scroll view has
    // shown its scroll bar for them (a turn later, longer on a loaded
    // machine): it is read once it shows what the dragged one showed, or
    // at the guard. A stale leftover of the drag never shows in it.
    ASSERT_TRUE(desktop.xdotool(moveTo(middle + QPoint(40, 0)) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    const QImage fresh = grabUntil(window, QStringLiteral("drag-reselected"), [&](const QImage &shown) {
        return sectionsShown(shown) && kesImageDifference(after.copy(inspector), shown.copy(inspector), 2).pixelsOver == 0;
    });
    EXPECT_TRUE(kesImagesMatch(after.copy(inspector), fresh.copy(inspector), {.channelTolerance = 2, .pixelBudget = 0}))
        << "the inspector after the drag differs from a fresh one of the moved rectangle";
}
