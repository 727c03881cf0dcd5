// The transition canvas and the driver editor in the real tirra on a
// desktop of the test's own (KesTestDesktop): a selected magic move edited
// from the Play menu covers the canvas with the transition canvas, a
// driver added from the driver editor's bar is kept in the saved file and
// goes again with one undo, and one layer's left wired to the other's
// rotation turns it as the first moves.
#include "KesTirraWindowFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesAttribute.h"
#include "interaction/KesCausePointer.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

namespace {

const QColor kesRectangleOneColour(40, 120, 230);
const QColor kesRectangleTwoColour(240, 160, 20);

KesLayerPtr kesColouredRectangle(const char *name, double left, double top, const QColor &colour)
{
    using namespace kes_test_document;
    return layer(KesLayerKind_Rectangle, name, {{"left", left}, {"top", top}, {"width", 120}, {"height", 60}})
        ->replacingFill(KesFill::fillWithPaint(
            KesPaintColor::paintColorWithColor(KesColor::colorWithRed(colour.redF(), colour.greenF(), colour.blueF(), 1), KesAttributeFillPrefix), true,
            KesAttributeFillPrefix));
}

// "Scene 1" with "Rectangle 1" and "Rectangle 2"; with a second scene and a
// magic move from the first, selected, when asked.
KesModelPtr kesDriversDocument(bool withTransition)
{
    using namespace kes_test_document;
    KesSceneArray scenes{scene("Scene 1", {kesColouredRectangle("Rectangle 1", 40, 80, kesRectangleOneColour),
                                           kesColouredRectangle("Rectangle 2", 100, 300, kesRectangleTwoColour)},
                               cg::Rect(0, 0, 320, 568))};
    if (!withTransition) return model(scenes);
    scenes.push_back(scene("Scene 2", {kesColouredRectangle("Rectangle 1", 160, 380, kesRectangleOneColour)}, cg::Rect(400, 0, 320, 568)));
    const KesEventPtr event = KesEvent::eventWithSceneName(
        QStringLiteral("Scene 1"), KesCausePointerClick::causeWithLayerName(QStringLiteral("Rectangle 1")),
        KesEffectTransition_MagicMove::transitionFromSceneNamed(QStringLiteral("Scene 1"), QStringLiteral("Scene 2")));
    const KesModelPtr withEvent = model(scenes, {event});
    return kes_cast<KesModel>(KesModelNavigator::navigatorWithModel(withEvent)->selectEvents({withEvent->events()[0]}));
}

} // namespace

// The magic move written selected (the strip offers "Edit Transition"): a
// click on the strip's button covers the canvas with the transition canvas,
// which shows the start scene's picture at 0 s where the target scene
// stands, inside the scene's outline; a click on the button again ("Stop
// Editing Transition") takes it away.
TEST_F(KesTirraWindowTest, ASelectedMagicMoveIsEditedOnTheTransitionCanvas)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Transition.tirra"));
    kesWriteDocument(path, kesDriversDocument(true));
    if (HasFatalFailure()) return;
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage opened = grab(window, QStringLiteral("transition-opened"));
    const QRect canvas = kesCanvasArea(opened);
    ASSERT_GT(canvas.width(), 400);
    const std::optional<QPoint> edit = kesModeButton(opened);
    ASSERT_TRUE(edit.has_value()) << "the strip's Edit Transition button";
    // Where the second scene stands: its white ground right of the middle.
    const QRect second = kesAreaOfColour(opened, kesSceneGround, QRect(canvas.center().x(), canvas.top(), canvas.width() / 2, canvas.height()));
    ASSERT_GT(second.width(), 200);

    // A click on the strip's button, as a designer enters transition editing.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, *edit)));
    // The canvas fades out under the transition canvas, which shows the
    // start scene (the playhead stands at 0 s) alone, on its own ground.
    const auto transitionShown = [&](const QImage &picture) {
        const QRect blue = kesAreaOfColour(picture, kesRectangleOneColour, canvas);
        const QRect orange = kesAreaOfColour(picture, kesRectangleTwoColour, canvas);
        return !blue.isEmpty() && !orange.isEmpty() && blue.bottom() < orange.top() && blue.left() < orange.left() &&
               kesAreaOfColour(picture, kesRectangleOneColour, QRect(orange.left(), orange.bottom(), canvas.right() - orange.left(), canvas.height())).isEmpty();
    };
    QImage editing;
    QElapsedTimer guard;
    guard.start();
    do editing = grab(window, QStringLiteral("transition-editing"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !transitionShown(editing));
    ASSERT_TRUE(transitionShown(editing)) << "the first scene's two rectangles, without the second scene's\n" << tirra->output().toStdString();
    const QRect blue = kesAreaOfColour(editing, kesRectangleOneColour, canvas);
    EXPECT_TRUE(kesNearColour(editing.pixelColor(blue.right() + 10, blue.center().y()), kesSceneGround)) << "the scene's ground around it";
    EXPECT_NEAR(double(blue.width()) / blue.height(), 2, 0.1) << "120 by 60, at one zoom both ways";
    const std::optional<QPoint> stop = kesModeButton(editing);
    ASSERT_TRUE(stop.has_value()) << "the strip's Stop Editing Transition button";

    // The same button, now "Stop Editing Transition", leaves it.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, *stop)));
    // The canvas again, with both scenes: the second scene's rectangle in its place.
    QImage closed;
    guard.restart();
    do closed = grab(window, QStringLiteral("transition-closed"));
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && kesAreaOfColour(closed, kesRectangleOneColour, second).isEmpty());
    EXPECT_EQ(kesAreaOfColour(closed, kesRectangleOneColour, second).size(), kesAreaOfColour(opened, kesRectangleOneColour, second).size());
    EXPECT_TRUE(kesModeButton(closed).has_value());
}


namespace {

// "Scene 1" selected and edited with "Rectangle 1" selected.
KesModelPtr kesDriversDocumentWithRectangleOneSelected()
{
    const KesModelPtr plain = kesDriversDocument(false);
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(plain)->selectAndEditScene(plain->scenes()[0], true);
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
    const KesLayerPtr one = root->layer()->sublayers()[0];
    return kes_cast<KesModel>(root->replaceWith(root->layer()->replacingSelectedSublayers({one}, nullptr)));
}

// The add-driver button's pill in the driver editor's bar: the lowest run
// of pink pixels over 100 wide at the left of the timeline area (the driver
// views' master titles, pink too, stand above it).
std::optional<QRect> kesDriverBarPill(const QImage &shown, const QRect &canvas)
{
    const auto pink = [&](int x, int y) {
        const QColor c = shown.pixelColor(x, y);
        return c.red() > 110 && c.blue() > 100 && c.green() < c.red() - 30;
    };
    const auto run = [&](int y) {
        int first = -1, last = -1;
        for (int x = canvas.left(); x < canvas.left() + 400 && x < shown.width(); ++x)
            if (pink(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        return std::pair{first, last};
    };
    for (int y = shown.height() - 20; y > 80; --y) {
        const auto [first, last] = run(y);
        if (first < 0 || last - first < 100) continue;
        int top = y;
        while (top > 80 && run(top - 1).first >= 0 && run(top - 1).second - run(top - 1).first >= 100) --top;
        return QRect(QPoint(first, top), QPoint(last, y));
    }
    return std::nullopt;
}

// The pill once the driver editor stands still: the timeline area and the
// mode strip fade and slide in, and the bar takes clicks once they stop,
// told by the split opened at its place and by two grabs alike in the strip
// and along the bar as well as by the pill itself. The last grab is left in
// `shown`.
std::optional<QRect> kesSettledDriverBarPill(const std::function<QImage()> &grabOnce, const QRect &canvas, QImage &shown)
{
    std::optional<QRect> pill, before;
    QImage previous;
    const auto settled = [&] {
        if (!pill || !before || *pill != *before || previous.isNull() || !kesSplitOpened(shown)) return false;
        const QRect strip(0, 0, shown.width(), canvas.top());
        const QRect bar(0, pill->top() - 8, shown.width(), pill->height() + 16);
        return shown.copy(strip) == previous.copy(strip) && shown.copy(bar) == previous.copy(bar);
    };
    QElapsedTimer guard;
    guard.start();
    do {
        before = pill;
        previous = shown;
        shown = grabOnce();
        pill = kesDriverBarPill(shown, canvas);
    } while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !settled());
    return pill;
}

// The light grey plates of a driver view's add row on the row y: from the
// left of the timeline area, the first run of them.
std::optional<std::pair<int, int>> kesAddRowPlates(const QImage &shown, const QRect &canvas, int y)
{
    int first = -1, last = -1;
    for (int x = canvas.left() + 10; x < canvas.left() + 500; ++x) {
        const QColor c = shown.pixelColor(x, y);
        const bool grey = c.lightness() > 110 && std::abs(c.red() - c.blue()) < 20 && std::abs(c.red() - c.green()) < 20;
        if (grey) {
            if (first < 0) first = x;
            last = x;
        } else if (first >= 0 && x > last + 12) break;
    }
    if (first < 0 || last - first < 80) return std::nullopt;
    return std::pair{first, last};
}

} // namespace

TEST_F(KesTirraWindowTest, ADriverAddedFromTheDriverEditorsBarIsSavedAndUndone)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Drivers.tirra"));
    kesWriteDocument(path, kesDriversDocumentWithRectangleOneSelected());
    if (HasFatalFailure()) return;
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage opened = grab(window, QStringLiteral("drivers-opened"));
    const std::optional<QPoint> drivers = kesModeButton(opened, 1);
    ASSERT_TRUE(drivers.has_value()) << "the strip's Edit Drivers button";
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, *drivers)));
    const QRect canvas = kesCanvasArea(opened);
    // The driver editor under the canvas: its bar's pill names the layer.
    // The timeline area opens animated: the pill is where it stays once two pictures agree.
    QImage editing;
    const std::optional<QRect> pill = kesSettledDriverBarPill([&] { return grab(window, QStringLiteral("drivers-editing")); }, canvas, editing);
    QElapsedTimer guard;
    guard.start();
    ASSERT_TRUE(pill.has_value()) << "the add-driver button\n" << tirra->output().toStdString();

    // Its right part opens the menu of attributes; the header and the
    // section titles take no keys: Down twice is Position's Left.
    const qint64 pid = tirra->pid();
    const QStringList known = kesVisibleWindowsOf(desktop, pid);
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(pill->right() - 30, pill->top() + 10))));
    const QString menu = kesNextWindowOf(desktop, pid, known);
    ASSERT_FALSE(menu.isEmpty()) << "the add-driver menu, pressed at " << pill->right() - 30 << "," << pill->top() + 10 << " of the pill "
                                 << pill->left() << "," << pill->top() << " " << pill->width() << "×" << pill->height() << "\n"
                                 << tirra->output().toStdString();
    ASSERT_TRUE(kesWaitUntilDrawn(desktop, menu, QDir(home.root()).filePath(QStringLiteral("drivers-menu-wait.png"))));
    grab(menu, QStringLiteral("drivers-menu"));
    for (const char *key : {"Down", "Down", "Return"}) ASSERT_TRUE(desktop.pressKeys(QLatin1String(key)));
    // The new driver's view stands above the bar, which moves down by its 76 points.
    const auto barMovedBy = [&](const QString &picture, int by) {
        std::optional<QRect> now;
        QElapsedTimer wait;
        wait.start();
        do {
            editing = grab(window, picture);
            now = kesDriverBarPill(editing, canvas);
        } while (wait.elapsed() < kesTestDesktopGuardMilliseconds && !(now && std::abs(now->top() - pill->top() - by) <= 2));
        return now ? now->top() - pill->top() : -1000;
    };
    EXPECT_NEAR(barMovedBy(QStringLiteral("drivers-added"), 76), 76, 2) << "a driver without slaves is 76 high";
    if (HasFailure()) return;

    // Its add row, the second row of the view: its right plate opens the
    // menu of the layer's attributes the driver can drive, at the row.
    // The rows begin 5 points above where the pill stood before any driver.
    const int viewTop = pill->top() - 5;
    int addRow = viewTop + 5 + 19;
    std::optional<std::pair<int, int>> plates;
    for (; addRow < viewTop + 5 + 38 && !plates; ++addRow) plates = kesAddRowPlates(editing, canvas, addRow + 4);
    addRow += 4;
    ASSERT_TRUE(plates.has_value()) << "the add row at " << addRow;
    const QStringList beforeRow = kesVisibleWindowsOf(desktop, pid);
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(plates->second - 30, addRow))));
    const QString attributes = kesNextWindowOf(desktop, pid, beforeRow);
    ASSERT_FALSE(attributes.isEmpty()) << "the add row's attribute menu\n" << tirra->output().toStdString();
    ASSERT_TRUE(kesWaitUntilDrawn(desktop, attributes, QDir(home.root()).filePath(QStringLiteral("drivers-attributes-wait.png"))));
    grab(attributes, QStringLiteral("drivers-attributes"));
    const std::optional<QRect> menuFrame = desktop.windowGeometry(attributes);
    const std::optional<QRect> windowFrame = desktop.windowGeometry(window);
    ASSERT_TRUE(menuFrame && windowFrame);
    // At the add row of the driver view that sent the press (below it, or
    // above it when the menu does not fit below), not at the pointer.
    const int menuTop = menuFrame->top() - windowFrame->top(), menuBottom = menuFrame->bottom() - windowFrame->top();
    EXPECT_LT(std::min(std::abs(menuTop - addRow), std::abs(menuBottom - addRow)), 25) << menuTop << "–" << menuBottom << " for the row at " << addRow;
    EXPECT_LT(std::abs(menuFrame->left() - windowFrame->left() - plates->first), 200);
    // The first attribute the menu offers.
    for (const char *key : {"Down", "Return"}) ASSERT_TRUE(desktop.pressKeys(QLatin1String(key)));
    EXPECT_NEAR(barMovedBy(QStringLiteral("drivers-driven"), 95), 95, 2) << "one slave row more";

    // Undone and redone: the slave row goes and comes again.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    EXPECT_NEAR(barMovedBy(QStringLiteral("drivers-undone"), 76), 76, 2) << "undo takes the driven row away";
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+shift+z")));
    EXPECT_NEAR(barMovedBy(QStringLiteral("drivers-redone"), 95), 95, 2) << "redo puts it back";

    // Saved: one attribute of Rectangle 1 follows Rectangle 1's left.
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+s")));
    guard.restart();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && desktop.windowName(window).contains(QLatin1Char('*'))) QThread::msleep(20);
    ASSERT_FALSE(desktop.windowName(window).contains(QLatin1Char('*'))) << "saved";
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    const KesLayerPtr one = document->documentContext()->model()->scenes().front()->layerWithName(QStringLiteral("Rectangle 1"));
    ASSERT_NE(one, nullptr);
    std::vector<QString> driven;
    for (const KesAttributePtr &attribute : one->attributes())
        if (const auto keyframed = kes_cast<KesValueProvider_Keyframed>(one->attributeValueForName(attribute->name())))
            if (keyframed->hooksToLayerWithName(QStringLiteral("Rectangle 1"), QStringLiteral("left"))) driven.push_back(attribute->name());
    EXPECT_EQ(driven.size(), 1u) << "one attribute driven by Rectangle 1's left";
}

namespace {

// How many Downs reach the attribute in the add row's "Connect" menu of the
// layer: the header and the section titles take no keys, so the first Down
// is the first attribute the driver can drive.
int kesDownsToSlaveAttribute(const KesLayerPtr &layer, const QString &displayName)
{
    int downs = 0;
    for (const KesObjectPtr &entry : KesAttribute::orderedAttributesWithTitles(layer->attributesSuitableAsSlaveHooks()))
        if (const auto attribute = kes_cast<KesAttribute>(entry)) {
            ++downs;
            if (attribute->displayName() == displayName) return downs;
        }
    return -1;
}

} // namespace

// Rectangle 1's left drives Rectangle 2's rotation: the driver added from
// the bar, then its add row's layer part picks Rectangle 2 and its attribute
// part Rotation Z, which adds the driven row with one keyframe; the
// driver's playhead dragged 100 points right moves Rectangle 1 as far, the
// toggle adds a second keyframe there, and 90 typed in its popover turns
// Rectangle 2 a quarter; Rectangle 1 dragged 50 points back on the canvas
// turns it half as far. The saved file holds Rectangle 2's rotationZ
// following Rectangle 1's left, 0 at 40 and 90 at 140.
TEST_F(KesTirraWindowTest, ALeftDrivesTheSecondRectanglesRotationPickedInTheAddRow)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Rotation Driver.tirra"));
    const KesModelPtr written = kesDriversDocumentWithRectangleOneSelected();
    kesWriteDocument(path, written);
    if (HasFatalFailure()) return;
    const KesLayerPtr two = written->scenes().front()->layerWithName(QStringLiteral("Rectangle 2"));
    ASSERT_NE(two, nullptr);
    const int rotationDowns = kesDownsToSlaveAttribute(two, QStringLiteral("Rotation Z"));
    ASSERT_GT(rotationDowns, 0) << "Rotation Z can be driven";
    const auto tirra = launch({path});
    const QString window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage opened = grab(window, QStringLiteral("rotation-driver-opened"));
    const std::optional<QPoint> drivers = kesModeButton(opened, 1);
    ASSERT_TRUE(drivers.has_value()) << "the strip's Edit Drivers button";
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, *drivers)));
    const QRect canvas = kesCanvasArea(opened);
    QImage editing;
    const std::optional<QRect> pill = kesSettledDriverBarPill([&] { return grab(window, QStringLiteral("rotation-driver-editing")); }, canvas, editing);
    QElapsedTimer guard;
    guard.start();
    ASSERT_TRUE(pill.has_value()) << "the add-driver button\n" << tirra->output().toStdString();
    const auto barMovedBy = [&](const QString &picture, int by) {
        std::optional<QRect> now;
        QElapsedTimer wait;
        wait.start();
        do {
            editing = grab(window, picture);
            now = kesDriverBarPill(editing, canvas);
        } while (wait.elapsed() < kesTestDesktopGuardMilliseconds && !(now && std::abs(now->top() - pill->top() - by) <= 2));
        return now ? now->top() - pill->top() : -1000;
    };
    // Opens the menu a press at the point brings up, walks it with the keys and chooses.
    const qint64 pid = tirra->pid();
    const auto choose = [&](QPoint at, int downs, const QString &picture) {
        const QStringList known = kesVisibleWindowsOf(desktop, pid);
        ASSERT_TRUE(desktop.focusWindow(window));
        ASSERT_TRUE(desktop.xdotool(kesClickAt(window, at)));
        const QString menu = kesNextWindowOf(desktop, pid, known);
        ASSERT_FALSE(menu.isEmpty()) << picture.toStdString() << ": no menu at " << at.x() << "," << at.y() << "\n" << tirra->output().toStdString();
        ASSERT_TRUE(kesWaitUntilDrawn(desktop, menu, QDir(home.root()).filePath(picture + QStringLiteral("-wait.png"))));
        grab(menu, picture);
        for (int down = 0; down < downs; ++down) ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Down")));
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    };

    // The bar's menu: Left (Down twice) makes Rectangle 1's left a driver.
    choose(QPoint(pill->right() - 30, pill->top() + 10), 2, QStringLiteral("rotation-driver-menu"));
    if (HasFatalFailure()) return;
    ASSERT_NEAR(barMovedBy(QStringLiteral("rotation-driver-added"), 76), 76, 2) << "a driver without slaves is 76 high";

    // The add row: its left plate names the layer to drive, its right one the attribute.
    const int viewTop = pill->top() - 5;
    int addRow = viewTop + 5 + 19;
    std::optional<std::pair<int, int>> plates;
    for (; addRow < viewTop + 5 + 38 && !plates; ++addRow) plates = kesAddRowPlates(editing, canvas, addRow + 4);
    addRow += 4;
    ASSERT_TRUE(plates.has_value()) << "the add row at " << addRow;
    // The layers from the top of the scene: Rectangle 2 first.
    choose(QPoint(plates->first + 20, addRow), 1, QStringLiteral("rotation-driver-layers"));
    if (HasFatalFailure()) return;
    // The right plate now connects Rectangle 2: its menu, then Rotation Z.
    std::optional<std::pair<int, int>> twoPlates;
    QElapsedTimer relaid;
    relaid.start();
    do {
        editing = grab(window, QStringLiteral("rotation-driver-layer-picked"));
        twoPlates = kesAddRowPlates(editing, canvas, addRow);
    } while (relaid.elapsed() < kesTestDesktopGuardMilliseconds && !(twoPlates && *twoPlates != *plates));
    ASSERT_TRUE(twoPlates.has_value()) << "the add row after the layer was picked";
    choose(QPoint(twoPlates->second - 20, addRow), rotationDowns, QStringLiteral("rotation-driver-attributes"));
    if (HasFatalFailure()) return;
    ASSERT_NEAR(barMovedBy(QStringLiteral("rotation-driver-driven"), 95), 95, 2) << "the driven row";

    // The driven row took the add row's place; the master's row with its
    // playhead's pink head lies 29 above it. The canvas shows points at its zoom.
    const int slaveRow = addRow, masterRow = addRow - 29;
    const auto pink = [](const QColor &c) { return c.red() > 180 && c.blue() > 180 && c.green() < 190 && c.blue() > c.green() + 40; };
    const auto headX = [&](const QImage &shown) {
        int first = -1, last = -1;
        for (int x = canvas.left() + 150; x < canvas.right(); ++x)
            if (pink(shown.pixelColor(x, masterRow))) {
                if (first < 0 || x > last + 2) first = x;
                last = x;
            }
        return first < 0 ? -1 : (first + last) / 2;
    };
    const auto boxOf = [&](const QImage &shown, const QColor &colour) { return kesAreaOfColour(shown, colour, canvas, 8); };
    const QRect oneBefore = boxOf(editing, kesRectangleOneColour), twoBefore = boxOf(editing, kesRectangleTwoColour);
    ASSERT_GT(oneBefore.width(), 40);
    const double zoom = oneBefore.width() / 120.0; // the canvas's pixels per point
    const int head = headX(editing);
    ASSERT_GT(head, 0) << "the driver's playhead on row " << masterRow;

    // The playhead dragged right until Rectangle 1 has moved 100 points.
    const auto move = [&](QPoint p) { return kesMoveTo(window, p); };
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(move(QPoint(head, masterRow)) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}));
    const int wanted = int(std::lround(100 * zoom));
    int x = head;
    QImage dragging;
    const auto movedBy = [&]() { return boxOf(dragging, kesRectangleOneColour).left() - oneBefore.left(); };
    guard.restart();
    for (int step = 8; guard.elapsed() < kesTestDesktopGuardMilliseconds;) {
        x += step;
        ASSERT_TRUE(desktop.xdotool(move(QPoint(x, masterRow))));
        QElapsedTimer follow;
        follow.start();
        int last = -1000;
        do {
            dragging = grab(window, QStringLiteral("rotation-driver-dragging"));
            if (movedBy() == last) break; // what shows has settled
            last = movedBy();
        } while (follow.elapsed() < 2000);
        if (movedBy() == wanted) break;
        // The next step by what the playhead's pixels moved the rectangle so
        // far, so that a loaded machine, slow to show each step, still
        // arrives within the guard; a pixel at a time near the end.
        const int missing = wanted - movedBy();
        if (movedBy() <= 0) continue; // not moving yet: the same step again
        if (x != head && std::abs(missing) >= 4)
            step = std::clamp(int(std::lround(missing * double(x - head) / movedBy())), -24, 24);
        if (std::abs(missing) < 4 || step == 0) step = missing > 0 ? 1 : -1;
    }
    ASSERT_TRUE(desktop.xdotool(QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_EQ(movedBy(), wanted) << "Rectangle 1 moved 100 points with the playhead";
    EXPECT_EQ(boxOf(dragging, kesRectangleOneColour).size(), oneBefore.size());

    // The toggle right of the driven row's title adds a keyframe at the playhead.
    // The title: the first light run over 60 wide (its letters' gaps bridged) on the row.
    int titleStart = -1, titleEnd = -1;
    for (int x = canvas.left(); x < canvas.left() + 500; ++x) {
        if (editing.pixelColor(x, slaveRow).lightness() <= 150) {
            if (titleEnd >= 0 && x - titleEnd > 4) {
                if (titleEnd - titleStart > 60) break;
                titleStart = titleEnd = -1;
            }
            continue;
        }
        if (titleStart < 0) titleStart = x;
        titleEnd = x;
    }
    ASSERT_GT(titleEnd - titleStart, 60) << "the driven row's title on row " << slaveRow;
    const QPoint toggle(titleEnd + 9, slaveRow);
    const int headNow = headX(dragging);
    ASSERT_GT(headNow, head);
    const auto plateAt = [&](const QImage &shown, int at) {
        int light = 0;
        for (int dx = -4; dx <= 4; ++dx) light += shown.pixelColor(at + dx, slaveRow).lightness() > 180;
        return light >= 7;
    };
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, toggle)));
    const QImage toggled = KesTirraWindowTest::grabUntil(window, QStringLiteral("rotation-driver-toggled"), [&](const QImage &shown) { return plateAt(shown, headNow); });
    ASSERT_TRUE(plateAt(toggled, headNow)) << "a second keyframe under the playhead at " << headNow << ", the toggle pressed at " << toggle.x() << "\n"
                                           << tirra->output().toStdString();
    EXPECT_TRUE(plateAt(toggled, head)) << "the first keyframe stays";

    // Its value typed in its popover: 90, Return. Rectangle 2 stands turned a quarter.
    const QStringList beforePopover = kesVisibleWindowsOf(desktop, pid);
    ASSERT_TRUE(desktop.xdotool(move(QPoint(headNow, slaveRow)) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")}));
    const QString popover = kesNextWindowOf(desktop, pid, beforePopover);
    ASSERT_FALSE(popover.isEmpty()) << "the keyframe's popover\n" << tirra->output().toStdString();
    ASSERT_TRUE(kesWaitUntilDrawn(desktop, popover, QDir(home.root()).filePath(QStringLiteral("rotation-driver-popover-wait.png"))));
    grab(popover, QStringLiteral("rotation-driver-popover"));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(desktop.typeText(QStringLiteral("90")));
    grab(popover, QStringLiteral("rotation-driver-popover-typed"));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    const auto turned = [&](const QImage &shown, double degrees) {
        const QRect box = boxOf(shown, kesRectangleTwoColour);
        const double a = degrees * M_PI / 180;
        const double w = (120 * std::abs(std::cos(a)) + 60 * std::abs(std::sin(a))) * zoom, h = (120 * std::abs(std::sin(a)) + 60 * std::abs(std::cos(a))) * zoom;
        // Turned about its anchor, its top left (which stays in place): the box's size tells the angle.
        return std::abs(box.width() - w) <= 3 && std::abs(box.height() - h) <= 3 &&
               std::abs(box.top() - twoBefore.top()) <= 2 + int(std::lround(120 * zoom * std::max(0.0, -std::sin(a))));
    };
    const QImage quarter = KesTirraWindowTest::grabUntil(window, QStringLiteral("rotation-driver-quarter"), [&](const QImage &shown) { return turned(shown, 90); });
    EXPECT_TRUE(turned(quarter, 90)) << "Rectangle 2's box with its width and height swapped: " << boxOf(quarter, kesRectangleTwoColour).width() << "×"
                                     << boxOf(quarter, kesRectangleTwoColour).height();

    // Rectangle 1 dragged 50 points left on the canvas: Rectangle 2 turns half as far.
    const QRect one = boxOf(quarter, kesRectangleOneColour);
    const QPoint grip = one.center();
    ASSERT_TRUE(desktop.focusWindow(window));
    QStringList drag = move(grip) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 10; ++i) drag += move(grip - QPoint(int(std::lround(50 * zoom * i / 10)), 0));
    drag += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    ASSERT_TRUE(desktop.xdotool(drag));
    const QImage half = KesTirraWindowTest::grabUntil(window, QStringLiteral("rotation-driver-half"), [&](const QImage &shown) { return turned(shown, 45); });
    EXPECT_TRUE(turned(half, 45)) << "Rectangle 2 turned 45°: " << boxOf(half, kesRectangleTwoColour).width() << "×" << boxOf(half, kesRectangleTwoColour).height();
    EXPECT_NEAR(boxOf(half, kesRectangleOneColour).left(), one.left() - 50 * zoom, 2) << "Rectangle 1 moved 50 points left";

    // Saved: Rectangle 2's rotation follows Rectangle 1's left, 0° at 40 and 90° at 140.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+s")));
    guard.restart();
    while (guard.elapsed() < kesTestDesktopGuardMilliseconds && desktop.windowName(window).contains(QLatin1Char('*'))) QThread::msleep(20);
    ASSERT_FALSE(desktop.windowName(window).contains(QLatin1Char('*'))) << "saved";
    KesDocumentEnvironment environment;
    environment.actionClasses = KesActionClassList{&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()};
    KesPlatformErrorPtr error;
    const KesDocumentPtr document = KesDocument::documentForURL(QUrl::fromLocalFile(path), KesDocument::documentType(), &error, environment);
    ASSERT_NE(document, nullptr) << (error ? error->localizedFailureReason.toStdString() : std::string());
    const KesScenePtr savedScene = document->documentContext()->model()->scenes().front();
    const KesLayerPtr saved = savedScene->layerWithName(QStringLiteral("Rectangle 2"));
    ASSERT_NE(saved, nullptr);
    const auto rotation = kes_cast<KesValueProvider_Keyframed>(saved->attributeValueForName(QStringLiteral("rotationZ")));
    ASSERT_NE(rotation, nullptr) << "Rectangle 2's rotationZ is keyframed";
    EXPECT_TRUE(rotation->hooksToLayerWithName(QStringLiteral("Rectangle 1"), QStringLiteral("left")));
    ASSERT_EQ(rotation->times().size(), 2u) << "two keyframes";
    EXPECT_NEAR(double(rotation->times()[0]), 40, 0.5) << "at the first master value";
    EXPECT_NEAR(double(rotation->times()[1]), 140, 0.5) << "and 100 further";
    EXPECT_NEAR(kes_test_document::numberOf(rotation->values()[0]), 0, 1e-6);
    EXPECT_NEAR(kes_test_document::numberOf(rotation->values()[1]), 90, 1e-6);
    EXPECT_NEAR(kes_test_document::numberOf(savedScene->layerWithName(QStringLiteral("Rectangle 1")), "left"), 90, 0.5) << "Rectangle 1 dragged back 50";
}
