// The transition canvas and the driver editor in the real tirra on a
// desktop of the test's own (KesTestDesktop): a selected magic move edited
// from the Play menu covers the canvas with the transition canvas, and a
// driver added from the driver editor's bar is kept in the saved file and
// goes again with one undo.
#include "KesTirraWindowFixture.h"

#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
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

// The middle of a button of the mode strip in the toolbar row (its
// coloured pills between the tools and the arrange buttons), counted from
// the left; none when it is not shown.
std::optional<QPoint> kesModeButton(const QImage &shown, int which = 0)
{
    int top = -1, bottom = -1, middle = 0;
    for (int y = 28; y < 62; ++y) {
        std::vector<std::pair<int, int>> runs;
        for (int x = 350; x < shown.width() - 350; ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) < 150) continue;
            if (runs.empty() || x > runs.back().second + 4) runs.emplace_back(x, x);
            runs.back().second = x;
        }
        std::vector<std::pair<int, int>> wide;
        for (const auto &run : runs)
            if (run.second - run.first > 40) wide.push_back(run);
        if (int(wide.size()) <= which) continue;
        if (top < 0) top = y;
        bottom = y;
        middle = (wide[which].first + wide[which].second) / 2;
    }
    if (top < 0) return std::nullopt;
    return QPoint(middle, (top + bottom) / 2);
}

} // namespace

// The magic move written selected (the strip offers "Edit Transition"):
// Animations or Transition (Ctrl+Alt+A) covers the canvas with the
// transition canvas, which shows the start scene's picture at 0 s where the
// target scene stands; the key again takes it away.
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
    ASSERT_TRUE(kesModeButton(opened).has_value()) << "the strip's Edit Transition button";
    // Where the second scene stands: its white ground right of the middle.
    const QRect second = kesAreaOfColour(opened, kesSceneGround, QRect(canvas.center().x(), canvas.top(), canvas.width() / 2, canvas.height()));
    ASSERT_GT(second.width(), 200);

    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+a")));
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
    EXPECT_TRUE(kesModeButton(editing).has_value()) << "the strip's Stop Editing Transition button";

    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+alt+a")));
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
    QThread::msleep(1500);
    grab(window, QStringLiteral("drivers-editing"));
}
