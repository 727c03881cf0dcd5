// The layer browser in the real window: a document of two overlapping
// rectangles shows them as rows top-most first with their pictures; a click
// on a row selects the layer on the canvas, the eye hides it, a double click
// renames it, a drag puts it on top, each undone and redone with the keys,
// and the saved file keeps what the browser did. A row dragged into another
// document window's browser is imported there and leaves its own document
// as it was.

#include "KesTirraWindowFixture.h"

#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "navigators/KesModelNavigator.h"

#include "KesTestImageComparison.h"

namespace {

// Back (red) lies under Front (blue); they overlap in the scene's
// (140…240, 170…220).
inline const QColor kesFrontColour(0, 0, 255);
inline constexpr QPointF kesOverlap(190, 195);

KesModelPtr kesTwoRectanglesDocument()
{
    using namespace kes_test_document;
    const auto filled = [](const char *name, double left, double top, double r, double g, double b) {
        return layer(KesLayerKind_Rectangle, name, {{"left", left}, {"top", top}, {"width", 160}, {"height", 100}})
            ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(r, g, b, 1), KesAttributeFillPrefix), true,
                                                   KesAttributeFillPrefix));
    };
    const KesModelPtr document = model({scene("Scene 1", {filled("Back", 80, 120, 1, 0, 0), filled("Front", 140, 170, 0, 0, 1)}, cg::Rect(0, 0, 320, 568))});
    return KesModelNavigator::navigatorWithModel(document)->selectScenes(document->scenes());
}

// The browser's rows in the sidebar: the top of row 0 is where the scene
// row's selection fill begins in the sidebar's column.
constexpr int kesSidebarWidth = kesSidebarColumn;
constexpr int kesRowHeight = 20;

// A selected row's fill: the faint selection colour over the sidebar's black.
QColor kesSelectedRowColour()
{
    const cg::RGBA faint = KesArtSheetEditor::faintSelectionColor()->rgba(), black = KesArtSheetEditor::sidebarBlack()->rgba();
    const auto over = [&](double f, double b) { return float(faint.a * f + (1 - faint.a) * b); };
    return QColor::fromRgbF(over(faint.r, black.r), over(faint.g, black.g), over(faint.b, black.b));
}

int kesFirstRowTop(const QImage &shown)
{
    const QRect fill = kesAreaOfColour(shown, kesSelectedRowColour(), QRect(0, 60, kesSidebarWidth, 200));
    return fill.isEmpty() ? -1 : fill.top();
}

// Whether some pixel of the rectangle is near the colour.
bool kesHasColour(const QImage &shown, const QRect &area, const QColor &colour, int tolerance = 40)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (kesNearColour(shown.pixelColor(x, y), colour, tolerance)) return true;
    return false;
}

} // namespace

TEST_F(KesTirraWindowTest, TheLayerBrowserSelectsHidesRenamesAndReordersThroughCommands)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Browser.tirra"));
    kesWriteDocument(path, kesTwoRectanglesDocument());
    ASSERT_FALSE(HasFatalFailure());
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();

    QElapsedTimer guard;
    const auto grabUntil = [&](const QString &name, const std::function<bool(const QImage &)> &done) {
        QImage shown;
        guard.restart();
        do shown = grab(window, name);
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !done(shown));
        return shown;
    };

    // 1. The scene row, then Front, then Back, each layer with its picture.
    const QImage opened = grabUntil(QStringLiteral("browser-opened"), [](const QImage &shown) { return kesFirstRowTop(shown) > 0; });
    const int top = kesFirstRowTop(opened);
    ASSERT_GT(top, 0) << "no selected scene row in the sidebar";
    const auto rowMiddle = [&](int row) { return top + row * kesRowHeight + kesRowHeight / 2; };
    const auto rowArea = [&](int row) { return QRect(0, top + row * kesRowHeight, kesSidebarWidth - 30, kesRowHeight); };
    EXPECT_TRUE(kesHasColour(opened, rowArea(1), kesFrontColour)) << "Front's picture on the second row";
    EXPECT_FALSE(kesHasColour(opened, rowArea(1), kesBoxColour)) << "Front's row shows Back's colour";
    EXPECT_TRUE(kesHasColour(opened, rowArea(2), kesBoxColour)) << "Back's picture on the third row";
    const QRect scene = kesSceneOnScreen(opened);
    ASSERT_FALSE(scene.isEmpty());
    const QPoint overlap = scene.topLeft() + kesOverlap.toPoint();
    EXPECT_TRUE(kesNearColour(opened.pixelColor(overlap), kesFrontColour)) << "Front on top where they overlap";

    const auto moveTo = [&](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()), QString::number(p.y())};
    };
    const QStringList click{QStringLiteral("click"), QStringLiteral("1")};

    // 2. A click on Back's row selects it on the canvas: its row takes the
    //    selection's fill, the scene row loses it.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(100, rowMiddle(2))) + click));
    const QColor faint = kesSelectedRowColour();
    const QImage selected = grabUntil(QStringLiteral("browser-back-selected"), [&](const QImage &shown) {
        return kesNearColour(shown.pixelColor(4, rowMiddle(2)), faint) && !kesNearColour(shown.pixelColor(4, rowMiddle(0)), faint);
    });
    ASSERT_TRUE(kesNearColour(selected.pixelColor(4, rowMiddle(2)), faint)) << tirra->output().toStdString();
    EXPECT_FALSE(kesNearColour(selected.pixelColor(4, rowMiddle(0)), faint));
    // The selection's outline along Back's left edge on the canvas.
    const QRect backLeftEdge(scene.left() + 80 - 3, scene.top() + 140, 7, 60);
    EXPECT_FALSE(kesImagesMatch(selected.copy(backLeftEdge), opened.copy(backLeftEdge), {.channelTolerance = 8, .pixelBudget = 0}))
        << "no selection drawn on the canvas";

    // 3. A double click on Back's name, "Card" and Return rename it.
    const QRect backName(30, top + 2 * kesRowHeight + 2, 150, kesRowHeight - 4);
    ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(60, rowMiddle(2))) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
    QThread::msleep(300);
    ASSERT_TRUE(desktop.typeText(QStringLiteral("Card")));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    // Read until the row shows another name and holds still: while the field
    // edits, its caret blinks.
    QImage before;
    const QImage renamed = grabUntil(QStringLiteral("browser-renamed"), [&](const QImage &shown) {
        const bool still = !before.isNull() && kesImagesMatch(shown.copy(backName), before.copy(backName), {.channelTolerance = 2, .pixelBudget = 0});
        before = shown;
        if (!still) QThread::msleep(600);
        return still && !kesImagesMatch(shown.copy(backName), selected.copy(backName), {.channelTolerance = 8, .pixelBudget = 10});
    });
    EXPECT_FALSE(kesImagesMatch(renamed.copy(backName), selected.copy(backName), {.channelTolerance = 8, .pixelBudget = 10})) << "the name did not change";
    // Undo and redo: the old name's pixels, then the new one's.
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QImage unrenamed = grabUntil(QStringLiteral("browser-rename-undone"), [&](const QImage &shown) {
        return kesImagesMatch(shown.copy(backName), selected.copy(backName), {.channelTolerance = 8, .pixelBudget = 10});
    });
    EXPECT_TRUE(kesImagesMatch(unrenamed.copy(backName), selected.copy(backName), {.channelTolerance = 8, .pixelBudget = 10}));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+z")));
    const QImage rerenamed = grabUntil(QStringLiteral("browser-rename-redone"), [&](const QImage &shown) {
        return kesImagesMatch(shown.copy(backName), renamed.copy(backName), {.channelTolerance = 8, .pixelBudget = 10});
    });
    EXPECT_TRUE(kesImagesMatch(rerenamed.copy(backName), renamed.copy(backName), {.channelTolerance = 8, .pixelBudget = 10}));

    // 4. Front's eye hides it: Back shows where they overlap; undo, redo.
    const QPoint frontEye(kesSidebarWidth - 14, rowMiddle(1));
    ASSERT_TRUE(desktop.xdotool(moveTo(frontEye) + click));
    const auto showsColour = [&](const QColor &colour) { return [&, colour](const QImage &shown) { return kesNearColour(shown.pixelColor(overlap), colour); }; };
    EXPECT_TRUE(showsColour(kesBoxColour)(grabUntil(QStringLiteral("browser-front-hidden"), showsColour(kesBoxColour)))) << "Front still drawn";
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(showsColour(kesFrontColour)(grabUntil(QStringLiteral("browser-hide-undone"), showsColour(kesFrontColour))));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+z")));
    EXPECT_TRUE(showsColour(kesBoxColour)(grabUntil(QStringLiteral("browser-hide-redone"), showsColour(kesBoxColour))));
    // Shown again for the drag.
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(showsColour(kesFrontColour)(grabUntil(QStringLiteral("browser-shown-again"), showsColour(kesFrontColour))));

    // 5. Card's row dragged above Front's puts it on top; undo, redo.
    ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(100, rowMiddle(2))) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                                moveTo(QPoint(100, rowMiddle(2) - 8)) + moveTo(QPoint(100, top + kesRowHeight + 2)) +
                                QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(showsColour(kesBoxColour)(grabUntil(QStringLiteral("browser-card-on-top"), showsColour(kesBoxColour)))) << "Card not on top";
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(showsColour(kesFrontColour)(grabUntil(QStringLiteral("browser-drag-undone"), showsColour(kesFrontColour))));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+z")));
    EXPECT_TRUE(showsColour(kesBoxColour)(grabUntil(QStringLiteral("browser-drag-redone"), showsColour(kesBoxColour))));
    const QImage reordered = grab(window, QStringLiteral("browser-reordered"));
    // Card's picture now comes first.
    EXPECT_TRUE(kesHasColour(reordered, rowArea(1), kesBoxColour));
    EXPECT_TRUE(kesHasColour(reordered, rowArea(2), kesFrontColour));

    // 6. With Alt held the same spot locks Front: a click on it on the canvas
    //    no longer selects it: the click meets only the scene. Undo unlocks it.
    const QPoint frontOnCanvas = scene.topLeft() + QPoint(260, 250);
    ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(kesSidebarWidth - 14, rowMiddle(2))) +
                                QStringList{QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("click"), QStringLiteral("1"),
                                            QStringLiteral("keyup"), QStringLiteral("alt")}));
    const QImage locked = grabUntil(QStringLiteral("browser-front-locked"), [&](const QImage &shown) {
        return !kesImagesMatch(shown.copy(rowArea(2)), reordered.copy(rowArea(2)), {.channelTolerance = 8, .pixelBudget = 4});
    });
    ASSERT_TRUE(desktop.xdotool(moveTo(frontOnCanvas) + click));
    QThread::msleep(400);
    const QImage lockedClick = grab(window, QStringLiteral("browser-locked-click"));
    EXPECT_TRUE(kesNearColour(lockedClick.pixelColor(4, rowMiddle(0)), faint)) << "the click selected something else than the scene";
    EXPECT_FALSE(kesNearColour(lockedClick.pixelColor(4, rowMiddle(2)), faint)) << "the locked Front was selected on the canvas";
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QImage unlocked = grabUntil(QStringLiteral("browser-front-unlocked"), [&](const QImage &shown) {
        return !kesImagesMatch(shown.copy(rowArea(2)), locked.copy(rowArea(2)), {.channelTolerance = 8, .pixelBudget = 4});
    });
    EXPECT_FALSE(kesImagesMatch(unlocked.copy(rowArea(2)), locked.copy(rowArea(2)), {.channelTolerance = 8, .pixelBudget = 4})) << "the padlock stayed";

    // 7. Front (now the second layer row) hidden by its eye, then saved.
    ASSERT_TRUE(desktop.xdotool(moveTo(QPoint(kesSidebarWidth - 14, rowMiddle(2))) + click));
    const QRect frontOnly(scene.left() + 250, scene.top() + 240, 20, 20);
    const auto frontGone = [&](const QImage &shown) { return !kesHasColour(shown, frontOnly, kesFrontColour, 20); };
    EXPECT_TRUE(frontGone(grabUntil(QStringLiteral("browser-front-hidden-to-save"), frontGone)));
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+s")));
    QThread::msleep(500);
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+q")));
    ASSERT_EQ(tirra->waitForExit(), 0) << tirra->output().toStdString();

    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    const KesLayerArray &layers = document->documentContext()->model()->scenes().front()->rootLayer()->sublayers();
    ASSERT_EQ(layers.size(), 2u);
    // Bottom first in the file: Front under Card, Front hidden.
    EXPECT_EQ(layers[0]->name(), QStringLiteral("Front"));
    EXPECT_FALSE(layers[0]->isVisible());
    EXPECT_FALSE(layers[0]->isLocked());
    EXPECT_EQ(layers[1]->name(), QStringLiteral("Card"));
    EXPECT_TRUE(layers[1]->isVisible());
}

// A group collapsed by its triangle stays collapsed while the document
// changes (its eye hides it, undo shows it again): the collapsed rows are the
// document's editing settings, which every new context carries. Settings are
// not stored in the file, so a reopened document shows its groups expanded.
TEST_F(KesTirraWindowTest, AGroupCollapsedInTheLayerBrowserStaysCollapsedAcrossEdits)
{
    using namespace kes_test_document;
    const QString path = QDir(home.root()).filePath(QStringLiteral("Collapsed.tirra"));
    const KesModelPtr document = model({scene("Scene 1", {group("Group", {kesRedBox()})}, cg::Rect(0, 0, 320, 568))});
    kesWriteDocument(path, KesModelNavigator::navigatorWithModel(document)->selectScenes(document->scenes()));
    ASSERT_FALSE(HasFatalFailure());
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();

    QElapsedTimer guard;
    const auto grabUntil = [&](const QString &name, const std::function<bool(const QImage &)> &done) {
        QImage shown;
        guard.restart();
        do shown = grab(window, name);
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !done(shown));
        return shown;
    };
    const QImage opened = grabUntil(QStringLiteral("browser-group-open"), [](const QImage &shown) { return kesFirstRowTop(shown) > 0; });
    const int top = kesFirstRowTop(opened);
    ASSERT_GT(top, 0);
    const auto boxRowShown = [&](const QImage &shown) {
        return kesHasColour(shown, QRect(0, top + 2 * kesRowHeight, kesSidebarWidth - 30, kesRowHeight), kesBoxColour);
    };
    ASSERT_TRUE(boxRowShown(opened)) << "the box's row below the group";
    const QRect scene = kesSceneOnScreen(opened);
    ASSERT_FALSE(scene.isEmpty());
    const QPoint box = scene.topLeft() + kesBoxFrame.center().toPoint();

    const auto at = [&](int x, int y) {
        return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y), QStringLiteral("click"),
                           QStringLiteral("1")};
    };
    const int groupMiddle = top + kesRowHeight + kesRowHeight / 2;
    // The group's triangle, before its cell one level in.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(at(14, groupMiddle)));
    const QImage collapsed = grabUntil(QStringLiteral("browser-group-collapsed"), [&](const QImage &shown) { return !boxRowShown(shown); });
    EXPECT_FALSE(boxRowShown(collapsed)) << "the box's row still shown";

    // The group's eye hides it; the group stays collapsed. Undo shows it, still collapsed.
    ASSERT_TRUE(desktop.xdotool(at(kesSidebarWidth - 14, groupMiddle)));
    const QImage hidden = grabUntil(QStringLiteral("browser-group-hidden"), [&](const QImage &shown) { return kesNearColour(shown.pixelColor(box), kesSceneGround); });
    EXPECT_TRUE(kesNearColour(hidden.pixelColor(box), kesSceneGround)) << "the group still drawn";
    EXPECT_FALSE(boxRowShown(hidden)) << "hiding expanded the group";
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QImage shownAgain = grabUntil(QStringLiteral("browser-group-shown-again"), [&](const QImage &shown) { return kesNearColour(shown.pixelColor(box), kesBoxColour); });
    EXPECT_TRUE(kesNearColour(shownAgain.pixelColor(box), kesBoxColour));
    EXPECT_FALSE(boxRowShown(shownAgain)) << "undo expanded the group";

    // The triangle again: expanded.
    ASSERT_TRUE(desktop.xdotool(at(14, groupMiddle)));
    EXPECT_TRUE(boxRowShown(grabUntil(QStringLiteral("browser-group-expanded"), boxRowShown)));
    // The program ends with the test; nothing of this document is kept.
}

// The symbols menu of the toolbar lists the document's scene with a 32-point
// picture of it: the red and blue rectangles, drawn on the GPU, next to the
// scene's name.
TEST_F(KesTirraWindowTest, TheSymbolsMenuShowsAPictureOfEachScene)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Symbols.tirra"));
    kesWriteDocument(path, kesTwoRectanglesDocument());
    ASSERT_FALSE(HasFatalFailure());
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const qint64 pid = tirra->pid();
    const QImage shown = grab(window, QStringLiteral("symbols-menu-before"));
    const QRect scene = kesSceneOnScreen(shown);
    ASSERT_FALSE(scene.isEmpty());
    // Walked up beside the scene, clear of the toolbar's middle buttons.
    const int row = kesToolbarRow(shown, QRect(scene.left() - 60, scene.top(), 20, 20));
    const std::vector<std::pair<int, int>> runs = kesToolbarRuns(shown, row);
    // The layers-and-history switch and six tools lead; the symbol tool is the last of them.
    ASSERT_GE(runs.size(), 7u) << row;
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint((runs[6].first + runs[6].second) / 2, row))));
    const QString menu = kesNextWindowOf(desktop, pid, {window});
    ASSERT_FALSE(menu.isEmpty()) << tirra->output().toStdString();

    // The picture comes on a later turn of the loop than the menu.
    QImage picture;
    QElapsedTimer guard;
    guard.start();
    const auto pictured = [&](const QImage &image) {
        const QRect left(0, 0, std::min(image.width(), 60), image.height());
        return kesHasColour(image, left, QColor(255, 0, 0), 60) && kesHasColour(image, left, kesFrontColour, 60);
    };
    do picture = grab(menu, QStringLiteral("symbols-menu-pictures"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !pictured(picture));
    EXPECT_TRUE(pictured(picture)) << "no picture of the scene in the entry";
    // The scene's 320 × 568 fitted into 32 points: about 18 × 32 pixels of it.
    const QRect red = kesAreaOfColour(picture, QColor(255, 0, 0), QRect(0, 0, std::min(picture.width(), 60), picture.height()));
    EXPECT_LE(red.width(), 12);
    EXPECT_LE(red.height(), 8);
    EXPECT_TRUE(kesEscapeBackTo(desktop, pid, {window}));
    EXPECT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}

TEST_F(KesTirraWindowTest, ALayerRowDraggedIntoAnotherDocumentsBrowserIsImportedThere)
{
    // Front and Back in one document; a red box alone in the other, its scene selected.
    const QString sourcePath = QDir(home.root()).filePath(QStringLiteral("Source.tirra"));
    const QString targetPath = QDir(home.root()).filePath(QStringLiteral("Target.tirra"));
    kesWriteDocument(sourcePath, kesTwoRectanglesDocument());
    const KesModelPtr box = kes_test_document::model({kes_test_document::scene("Scene 1", {kesRedBox()}, cg::Rect(0, 0, 320, 568))});
    kesWriteDocument(targetPath, KesModelNavigator::navigatorWithModel(box)->selectScenes(box->scenes()));
    ASSERT_FALSE(HasFatalFailure());
    const auto tirra = launch({sourcePath, targetPath});
    const QString source = firstWindow(*tirra);
    const QString target = firstWindow(*tirra);
    ASSERT_FALSE(source.isEmpty() || target.isEmpty()) << tirra->output().toStdString();

    QElapsedTimer guard;
    const auto grabUntil = [&](const QString &window, const QString &name, const std::function<bool(const QImage &)> &done) {
        QImage shown;
        guard.restart();
        do shown = grab(window, name);
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !done(shown));
        return shown;
    };
    const auto hasRows = [](const QImage &shown) { return kesFirstRowTop(shown) > 0; };

    // The target window to the right, so both sidebars show.
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("windowmove"), target, QStringLiteral("480"), QStringLiteral("0")}));
    const QImage sourceOpened = grabUntil(source, QStringLiteral("browser-cross-source-opened"), hasRows);
    const QImage targetOpened = grabUntil(target, QStringLiteral("browser-cross-target-opened"), hasRows);
    const int sourceTop = kesFirstRowTop(sourceOpened), targetTop = kesFirstRowTop(targetOpened);
    ASSERT_GT(sourceTop, 0);
    ASSERT_GT(targetTop, 0);
    const QRect targetScene = kesSceneOnScreen(targetOpened);
    ASSERT_FALSE(targetScene.isEmpty());
    EXPECT_FALSE(kesHasColour(targetOpened, targetScene, kesFrontColour)) << "the target shows blue before the drop";
    const std::optional<QRect> sourceFrame = desktop.windowGeometry(source), targetFrame = desktop.windowGeometry(target);
    ASSERT_TRUE(sourceFrame && targetFrame);
    ASSERT_GE(targetFrame->left(), 400) << "the target window did not move";

    // Front's row pressed in the source, dragged out of its view and over the
    // target's rows, released just above the box's row.
    const auto screenMove = [](QPoint p) { return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; };
    const QPoint from = sourceFrame->topLeft() + QPoint(100, sourceTop + kesRowHeight + kesRowHeight / 2);
    const QPoint to = targetFrame->topLeft() + QPoint(100, targetTop + kesRowHeight + 3);
    ASSERT_TRUE(desktop.focusWindow(source));
    ASSERT_TRUE(desktop.xdotool(screenMove(from) + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    QThread::msleep(300);
    ASSERT_TRUE(desktop.xdotool(screenMove(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} + screenMove(from + QPoint(0, -8)) +
                                screenMove(from + QPoint(kesSidebarWidth, -8)) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.3")} +
                                screenMove(to + QPoint(0, 10)) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.3")} + screenMove(to) +
                                QStringList{QStringLiteral("sleep"), QStringLiteral("0.3")} + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));

    // Imported in the target: a third row and Front's blue on its canvas.
    const QImage imported = grabUntil(target, QStringLiteral("browser-cross-imported"),
                                      [&](const QImage &shown) { return kesHasColour(shown, targetScene, kesFrontColour); });
    EXPECT_TRUE(kesHasColour(imported, targetScene, kesFrontColour)) << "Front not imported into the target\n" << tirra->output().toStdString();
    // Its row on top, with Front's picture; the box's row below it.
    EXPECT_TRUE(kesHasColour(imported, QRect(0, targetTop + kesRowHeight, kesSidebarWidth - 30, kesRowHeight), kesFrontColour))
        << "no row for the imported layer on top";
    EXPECT_TRUE(kesHasColour(imported, QRect(0, targetTop + 2 * kesRowHeight, kesSidebarWidth - 30, kesRowHeight), kesBoxColour));
    // The source unchanged: Front still over Back where they overlap (raised
    // above the target, whose window covered its canvas). A raise takes
    // effect later: the grab waits until the source stands on top of the
    // program's windows, lest it read the target's scene through it.
    ASSERT_TRUE(desktop.xdotool({QStringLiteral("windowraise"), source}));
    QElapsedTimer raising;
    raising.start();
    while (raising.elapsed() < kesTestDesktopGuardMilliseconds) {
        const QStringList stacked = kesVisibleWindowsOf(desktop, tirra->pid());
        if (!stacked.isEmpty() && stacked.last() == source) break;
        desktop.xdotool({QStringLiteral("windowraise"), source});
        QThread::msleep(50);
    }
    const QImage sourceAfter = grabUntil(source, QStringLiteral("browser-cross-source-after"), kesShowsAWholeScene);
    const QRect sourceScene = kesSceneOnScreen(sourceAfter);
    ASSERT_FALSE(sourceScene.isEmpty());
    EXPECT_TRUE(kesNearColour(sourceAfter.pixelColor(sourceScene.topLeft() + kesOverlap.toPoint()), kesFrontColour));
    EXPECT_TRUE(kesHasColour(sourceAfter, sourceScene, kesBoxColour));
}
