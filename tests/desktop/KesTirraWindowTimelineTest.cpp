// The animation timeline in the real window, as a designer uses it: Play ▸
// Edit Animations shows the timeline under the canvas with its ruler, the
// playhead at 0 s and the timeline inspector at the right (and no
// placeholder); a press on the ruler at 1 s moves the playhead there
// through the commands, and Ctrl with the wheel over the rows zooms in
// about the pointer.

#include "KesTirraWindowFixture.h"

#include "KesTestImageComparison.h"
#include "artwork/KesArtSheetEditor.h"

namespace {

constexpr QRectF kesBlueFrame(80, 300, 100, 60);

KesLayerPtr kesColouredBox(const char *name, QRectF frame, double r, double g, double b)
{
    using namespace kes_test_document;
    return layer(KesLayerKind_Rectangle, name, {{"left", frame.left()}, {"top", frame.top()}, {"width", frame.width()}, {"height", frame.height()}})
        ->replacingFill(KesFill::fillWithPaint(KesPaintColor::paintColorWithColor(KesColor::colorWithRed(r, g, b, 1), KesAttributeFillPrefix), true,
                                               KesAttributeFillPrefix));
}

// "Scene 1" with "Rectangle 1" (red) and "Rectangle 2" (blue), nothing animated, the scene selected and edited.
void kesWriteTwoRectanglesDocument(const QString &path)
{
    const KesScenePtr scene = kes_test_document::scene(
        "Scene 1", {kesColouredBox("Rectangle 1", kesBoxFrame, 1, 0, 0), kesColouredBox("Rectangle 2", kesBlueFrame, 40 / 255.0, 90 / 255.0, 1)},
        cg::Rect(0, 0, 320, 568));
    const KesModelPtr model = kes_test_document::model({scene});
    kesWriteDocument(path, model->replacingSelectedScenes({model->scenes().front()}, model->scenes().front(), {}, nullptr));
}

inline const QColor kesTimelineGround = kesArtColour(KesArtSheetEditor::timelineBackgroundColor());

// Where the timeline's rows lie on the window's picture: from the sidebar's
// edge to the timeline inspector, below the canvas; the content (5 s while
// nothing is animated past it) fits with 100 points at each end.
struct KesTimelineGeometry {
    int left = 0;
    int top = 0;
    int rowsWidth = 0;
    int xOfTime(double t) const { return left + 100 + int(std::lround(t * (rowsWidth - 200) / 5.0)); }
    int rulerY() const { return top + 13; }
};

KesTimelineGeometry kesTimelineGeometry(const QImage &shown)
{
    KesTimelineGeometry g;
    g.left = kesSidebarColumn;
    int y = shown.height() - 60;
    while (y > 0 && !kesNearColour(shown.pixelColor(g.left + 20, y - 1), kesWorkspace, 3)) --y;
    g.top = y;
    // The rows end where the timeline inspector's black begins (the playhead's line crosses them).
    const QColor black = kesArtColour(KesArtSheetEditor::sidebarBlack());
    int x = g.left;
    while (x < shown.width() && !kesNearColour(shown.pixelColor(x, shown.height() - 60), black, 3)) ++x;
    g.rowsWidth = x - g.left;
    return g;
}

// The middle of the playhead's red head on the ruler, or -1 when none shows.
int kesPlayheadX(const QImage &shown, const KesTimelineGeometry &rows)
{
    int first = -1, last = -1;
    for (int x = rows.left; x < rows.left + rows.rowsWidth; ++x) {
        const QColor c = shown.pixelColor(x, rows.rulerY());
        if (c.red() > 200 && c.green() < 160 && c.blue() < 160) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return first < 0 ? -1 : (first + last) / 2;
}

} // namespace

class KesTirraWindowTimelineTest : public KesTirraWindowTest {
protected:
    QStringList moveTo(QPoint p) const { return kesMoveTo(window, p); }
    QStringList clickAt(QPoint p) const { return kesClickAt(window, p); }
    QImage grabUntil(const QString &name, const std::function<bool(const QImage &)> &test) { return KesTirraWindowTest::grabUntil(window, name, test); }

    std::unique_ptr<KesTestDesktopProgram> tirra;
    QString window;
};

TEST_F(KesTirraWindowTimelineTest, EditAnimationShowsTheTimelineWhoseRulerMovesThePlayheadAndWhoseRowsZoom)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Two Rectangles.tirra"));
    kesWriteTwoRectanglesDocument(path);
    tirra = launch({path});
    window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage opened = grabUntil(QStringLiteral("timeline-0-opened"), [](const QImage &shown) { return !kesSceneOnScreen(shown).isEmpty(); });
    const QRect scene = kesSceneOnScreen(opened);
    ASSERT_FALSE(scene.isEmpty());
    ASSERT_TRUE(desktop.focusWindow(window));
    // Play ▸ Edit Animations (the menu bar's sixth title).
    const QStringList alone = kesVisibleWindowsOf(desktop, tirra->pid());
    ASSERT_TRUE(desktop.xdotool(kesClickAt(window, QPoint(247, 8))));
    const QString menu = kesNextWindowOf(desktop, tirra->pid(), alone);
    ASSERT_FALSE(menu.isEmpty()) << tirra->output().toStdString();
    ASSERT_TRUE(kesWaitUntilDrawn(desktop, menu, QDir(home.root()).filePath(QStringLiteral("timeline-menu.png"))));
    grab(menu, QStringLiteral("timeline-1-play-menu"));
    // The transport entries are disabled while no editor is on: the first
    // Down reaches "Zoom Timeline to Fit", the fourth "Edit Animations".
    for (int down = 0; down < 4; ++down) ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Down")));
    grab(menu, QStringLiteral("timeline-1-play-menu-chosen"));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    // The timeline under the canvas, once the split stands still.
    QImage last;
    const QImage timeline = grabUntil(QStringLiteral("timeline-1-edit-animation"), [&](const QImage &shown) {
        const bool still = !last.isNull() && kesImageDifference(shown, last, 0).pixelsOver == 0;
        last = shown;
        return still && kesNearColour(shown.pixelColor(kesSidebarColumn + 20, shown.height() - 60), kesTimelineGround, 3);
    });
    ASSERT_TRUE(kesNearColour(timeline.pixelColor(kesSidebarColumn + 20, timeline.height() - 60), kesTimelineGround, 3)) << tirra->output().toStdString();
    const KesTimelineGeometry rows = kesTimelineGeometry(timeline);
    ASSERT_GT(rows.rowsWidth, 400);
    // The timeline inspector's dark column at the right of the rows, and the playhead's red at 0 s on the ruler.
    EXPECT_TRUE(kesNearColour(timeline.pixelColor(rows.left + rows.rowsWidth + 40, rows.top + 60), kesArtColour(KesArtSheetEditor::sidebarBlack()), 3));
    EXPECT_GT(timeline.pixelColor(rows.xOfTime(0), rows.rulerY()).red(), 200);

    // A press on the ruler at 1 s moves the playhead there, through the commands.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(QPoint(rows.xOfTime(1), rows.rulerY()))));
    const QImage atOne = grabUntil(QStringLiteral("timeline-2-playhead-at-1s"), [&](const QImage &shown) {
        return kesPlayheadX(shown, rows) == rows.xOfTime(1);
    });
    EXPECT_NEAR(kesPlayheadX(atOne, rows), rows.xOfTime(1), 1) << tirra->output().toStdString();

    // Ctrl and the wheel over the rows zoom in about the pointer: the playhead at 1 s moves away from it.
    const QPoint pointer(rows.xOfTime(3), rows.top + 80);
    ASSERT_TRUE(desktop.xdotool(moveTo(pointer) + QStringList{QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("4"),
                                                              QStringLiteral("click"), QStringLiteral("4"), QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    const QImage zoomed = grabUntil(QStringLiteral("timeline-3-zoomed"), [&](const QImage &shown) {
        const int x = kesPlayheadX(shown, rows);
        return x > 0 && x < rows.xOfTime(1) - 5;
    });
    const int zoomedX = kesPlayheadX(zoomed, rows);
    // Zoomed in about a point right of it, the playhead moves left, still in view.
    EXPECT_GT(zoomedX, rows.left);
    EXPECT_LT(zoomedX, rows.xOfTime(1) - 5);
    ASSERT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}
