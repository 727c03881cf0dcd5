// The animation timeline in the real window, as a designer uses it: Play ▸
// Edit Animations shows the timeline under the canvas with its ruler, the
// playhead at 0 s and the timeline inspector at the right (and no
// placeholder); a press on the ruler at 1 s moves the playhead there
// through the commands, and Ctrl with the wheel over the rows zooms in
// about the pointer.

#include "KesTirraWindowFixture.h"

#include "KesTestImageComparison.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "artwork/KesArtSheetEditor.h"
#include "values/KesNumber.h"

#include <sys/stat.h>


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

// The middle of the record button: right of the strip's pill, the last run
// of its red on a row above the disc's dark centre, 12 to 40 pixels wide
// (the pill's own red run is wider).
std::optional<QPoint> kesRecordButton(const QImage &shown, QPoint pill)
{
    const int y = pill.y() - 7;
    std::vector<std::pair<int, int>> runs;
    for (int x = pill.x(); x < std::min(shown.width(), pill.x() + 320); ++x) {
        const QColor c = shown.pixelColor(x, y);
        if (!(c.red() > 180 && c.green() < 150 && c.blue() < 150)) continue;
        if (runs.empty() || x > runs.back().second + 3) runs.emplace_back(x, x);
        runs.back().second = x;
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        if (run->second - run->first >= 8 && run->second - run->first < 40) return QPoint((run->first + run->second) / 2, pill.y());
    return std::nullopt;
}

// The plate of a keyframe on the timeline's rows just right of the column
// (where a playhead's line does not cover it), light or, selected, blue: its
// middle, the first from the top below the ruler; none when none lies there.
bool kesKeyframeInk(const QColor &c) { return c.lightness() > 170 || (c.blue() > 200 && c.red() < 150); }

std::optional<QPoint> kesKeyframePlate(const QImage &shown, const KesTimelineGeometry &rows, int column)
{
    for (int y = rows.rulerY() + 20; y < shown.height() - 40; ++y) {
        int light = 0;
        for (int x = column + 2; x < column + 12; ++x) light += kesKeyframeInk(shown.pixelColor(x, y));
        if (light < 6) continue;
        int bottom = y;
        while (bottom < shown.height() - 40 && kesKeyframeInk(shown.pixelColor(column + 6, bottom + 1))) ++bottom;
        return QPoint(column + 6, (y + bottom) / 2);
    }
    return std::nullopt;
}

// The window below its toolbar (from the canvas area's top down) stands
// still from one picture to the next. The toolbar is left out: its record
// button pulses for as long as recording is on.
bool kesStillBelowTheToolbar(const QImage &shown, const QImage &last)
{
    if (last.isNull() || last.size() != shown.size()) return false;
    const QRect canvas = kesCanvasArea(shown);
    if (canvas.isEmpty()) return false;
    const QRect below(0, canvas.top(), shown.width(), shown.height() - canvas.top());
    return kesImageDifference(shown.copy(below), last.copy(below), 0).pixelsOver == 0;
}

// The timeline laid out under the canvas: the split opened at its place,
// the timeline's ground showing, and the window below the toolbar standing
// still since the last picture (the canvas painted for its new size).
bool kesTimelineLaidOut(const QImage &shown, const QImage &last)
{
    return kesSplitOpened(shown) && kesStillBelowTheToolbar(shown, last) &&
           kesNearColour(shown.pixelColor(kesSidebarColumn + 20, shown.height() - 60), kesTimelineGround, 3);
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
    // The timeline under the canvas, once the split is laid out.
    QImage last;
    const QImage timeline = grabUntil(QStringLiteral("timeline-1-edit-animation"), [&](const QImage &shown) {
        const bool laidOut = kesTimelineLaidOut(shown, last);
        last = shown;
        return laidOut;
    });
    ASSERT_TRUE(kesNearColour(timeline.pixelColor(kesSidebarColumn + 20, timeline.height() - 60), kesTimelineGround, 3)) << tirra->output().toStdString();
    ASSERT_TRUE(kesSplitOpened(timeline)) << "the canvas " << kesCanvasHeight(timeline) << " high above the timeline";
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

// The designer's road through the animation timeline: the strip's Edit
// Animations, the record button off and on, the playhead moved to 1 s and
// Rectangle 1 dragged on the canvas (recording makes its keyframes), the
// keyframe at the playhead dragged a second later in the rows, its value
// typed in its popover, the file saved and read again, two undos taking the
// value and the drag back, and the file saved then holding what shows.
TEST_F(KesTirraWindowTimelineTest, ARecordedMoveIsDraggedSavedAndUndone)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Recorded.tirra"));
    kesWriteTwoRectanglesDocument(path);
    tirra = launch({path});
    window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage opened = grabUntil(QStringLiteral("road-0-opened"), [](const QImage &shown) { return !kesSceneOnScreen(shown).isEmpty(); });
    const std::optional<QPoint> animations = kesModeButton(opened, 0);
    ASSERT_TRUE(animations.has_value()) << "the strip's Edit Animations button";
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(*animations)));
    // The split opens animated: laid out once it stands at its place and two pictures agree below the toolbar.
    QImage last;
    const QImage timeline = grabUntil(QStringLiteral("road-1-edit-animations"), [&](const QImage &shown) {
        const bool laidOut = kesTimelineLaidOut(shown, last);
        last = shown;
        return laidOut;
    });
    ASSERT_TRUE(kesNearColour(timeline.pixelColor(kesSidebarColumn + 20, timeline.height() - 60), kesTimelineGround, 3)) << tirra->output().toStdString();
    ASSERT_TRUE(kesSplitOpened(timeline)) << "the canvas " << kesCanvasHeight(timeline) << " high above the timeline";
    const KesTimelineGeometry rows = kesTimelineGeometry(timeline);
    ASSERT_GT(rows.rowsWidth, 400);

    // Recording is on as the editor opens (the playhead in the record
    // colour); the record button turns it off (a white playhead) and on again.
    const auto playheadRed = [&](const QImage &shown) {
        const QColor c = shown.pixelColor(rows.xOfTime(0), rows.rulerY());
        return c.red() > 200 && c.green() < 160;
    };
    EXPECT_TRUE(playheadRed(timeline)) << "recording as the editor opens";
    // The record button pulses while recording is on: for part of each
    // second its growing dot crosses the row the button is read on and
    // splits its red in two runs too short to be the button. Its place is
    // read once two pictures in a row show it there (the toolbar's buttons
    // also fade and slide into their places on a clock of their own, which
    // the split's standing still does not wait for).
    std::optional<QPoint> record, previous;
    grabUntil(QStringLiteral("road-1-toolbar"), [&](const QImage &shown) {
        const std::optional<QPoint> pill = kesModeButton(shown, 0);
        record = pill ? kesRecordButton(shown, *pill) : std::nullopt;
        const bool settled = record && previous && *record == *previous;
        previous = record;
        return settled;
    });
    ASSERT_TRUE(record.has_value()) << "the record button beside the strip's pill";
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(*record)));
    const QImage off = grabUntil(QStringLiteral("road-2-not-recording"), [&](const QImage &shown) { return !playheadRed(shown); });
    EXPECT_FALSE(playheadRed(off)) << "the record button stops recording";
    ASSERT_TRUE(desktop.xdotool(clickAt(*record)));
    const QImage on = grabUntil(QStringLiteral("road-2-recording"), playheadRed);
    ASSERT_TRUE(playheadRed(on)) << "and starts it again";

    // The playhead to 1 s from the ruler.
    ASSERT_TRUE(desktop.xdotool(clickAt(QPoint(rows.xOfTime(1), rows.rulerY()))));
    grabUntil(QStringLiteral("road-3-playhead-at-1s"), [&](const QImage &shown) { return kesPlayheadX(shown, rows) == rows.xOfTime(1); });

    // Rectangle 1 dragged 45 points to the right on the canvas: recording, the move makes keyframes.
    const QRect red = kesAreaOfColour(timeline, kesBoxColour, kesCanvasArea(timeline));
    ASSERT_FALSE(red.isEmpty());
    QStringList drag = moveTo(red.center()) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 9; ++step)
        drag += moveTo(red.center() + QPoint(5 * step, 0)) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.03")};
    drag += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    ASSERT_TRUE(desktop.xdotool(drag));
    const QImage recorded = grabUntil(QStringLiteral("road-4-recorded"), [&](const QImage &shown) {
        const int at = kesPlayheadX(shown, rows);
        return at > 0 && kesKeyframePlate(shown, rows, at).has_value();
    });
    // The keyframe at the playhead: its light plate on a row of the timeline, right of the playhead's line.
    const int playhead = kesPlayheadX(recorded, rows);
    ASSERT_GT(playhead, 0);
    const std::optional<QPoint> key = kesKeyframePlate(recorded, rows, playhead);
    ASSERT_TRUE(key.has_value()) << "a keyframe recorded at the playhead\n" << tirra->output().toStdString();

    // Dragged one second later in the rows.
    const int seconds = rows.xOfTime(1) - rows.xOfTime(0);
    QStringList moveKey = moveTo(*key) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 10; ++step)
        moveKey += moveTo(*key + QPoint(seconds * step / 10, 0)) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.03")};
    moveKey += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    ASSERT_TRUE(desktop.xdotool(moveKey));
    const QPoint moved = *key + QPoint(seconds, 0);
    const QImage dragged = grabUntil(QStringLiteral("road-5-keyframe-dragged"), [&](const QImage &shown) {
        return kesKeyframePlate(shown, rows, moved.x() - 8).has_value();
    });
    ASSERT_TRUE(kesKeyframePlate(dragged, rows, moved.x() - 8).has_value()) << "the keyframe a second later";

    // A double click on it opens its value popover; 150 typed there and
    // Return, and a click on the empty rows closes the popover.
    const QStringList before = kesVisibleWindowsOf(desktop, tirra->pid());
    const QPoint movedPlate = *kesKeyframePlate(dragged, rows, moved.x() - 8);
    ASSERT_TRUE(desktop.xdotool(moveTo(movedPlate) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                                                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
    const QString popover = kesNextWindowOf(desktop, tirra->pid(), before);
    ASSERT_FALSE(popover.isEmpty()) << "the keyframe's value popover\n" << tirra->output().toStdString();
    ASSERT_TRUE(kesWaitUntilDrawn(desktop, popover, QDir(home.root()).filePath(QStringLiteral("road-popover-wait.png"))));
    grab(popover, QStringLiteral("road-6-popover"));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(desktop.typeText(QStringLiteral("150")));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("Return")));
    grab(popover, QStringLiteral("road-6-popover-typed"));
    ASSERT_TRUE(desktop.xdotool(clickAt(QPoint(rows.xOfTime(4.5), dragged.height() - 50))));
    QElapsedTimer closing;
    closing.start();
    while (closing.elapsed() < kesTestDesktopGuardMilliseconds && kesVisibleWindowsOf(desktop, tirra->pid()) != before) QThread::msleep(50);
    ASSERT_EQ(kesVisibleWindowsOf(desktop, tirra->pid()), before) << "the popover closed; running " << tirra->isRunning() << "\n"
                                                                  << tirra->output().toStdString();
    grab(window, QStringLiteral("road-6-value-typed"));

    // Saved: "left" of Rectangle 1 keyed at 0 s and a second after the playhead, the typed 150 there.
    // A save replaces the file by a rename, so the file's inode tells it
    // happened even when an autosave had cleared the title's mark before.
    const auto inode = [&] {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const auto save = [&](const QString &picture) {
        ASSERT_TRUE(desktop.focusWindow(window));
        const ino_t written = inode();
        ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+s")));
        const auto saved = [&] { return inode() != written && !desktop.windowName(window).contains(QLatin1Char('*')); };
        QElapsedTimer guard;
        guard.start();
        while (guard.elapsed() < kesTestDesktopGuardMilliseconds && !saved()) QThread::msleep(20);
        grab(window, picture);
        ASSERT_TRUE(saved()) << "saved";
    };
    const auto savedLeft = [&]() -> std::pair<std::vector<double>, std::vector<double>> {
        std::string reason;
        const KesDocumentPtr saved = kesOpenSavedDocument(path, &reason);
        EXPECT_NE(saved, nullptr) << reason;
        if (!saved) return {};
        const KesLayerPtr one = saved->documentContext()->model()->scenes().front()->layerWithName(QStringLiteral("Rectangle 1"));
        const auto keyed = one ? kes_cast<KesValueProvider_Keyframed>(one->attributeValueForName(QStringLiteral("left"))) : nullptr;
        if (!keyed) return {};
        std::vector<double> values;
        for (const auto &value : keyed->values())
            if (const auto number = kes_cast<KesNumber>(value)) values.push_back(number->doubleValue());
        return {std::vector<double>(keyed->times().begin(), keyed->times().end()), values};
    };
    // Saved: "left" of Rectangle 1 keyed at 0 s and a second after the playhead, the typed 150 there.
    save(QStringLiteral("road-7-saved"));
    ASSERT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
    const double recordedAt = (playhead - rows.xOfTime(0)) / double(seconds);
    const auto [times, values] = savedLeft();
    ASSERT_EQ(times.size(), 2u) << "two keyframes of left";
    EXPECT_NEAR(times[0], 0, 1e-6);
    EXPECT_NEAR(times[1], recordedAt + 1, 0.05) << "the dragged keyframe";
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], kesBoxFrame.left()) << "the value before the move";
    EXPECT_EQ(values[1], 150) << "the typed value";

    // Two undos take the typed value and then the keyframe's drag back on screen.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    ASSERT_TRUE(desktop.pressKeys(QStringLiteral("ctrl+z")));
    const QImage undone = grabUntil(QStringLiteral("road-8-undone"), [&](const QImage &shown) {
        return kesKeyframePlate(shown, rows, playhead).has_value() && !kesKeyframePlate(shown, rows, moved.x() - 8).has_value();
    });
    EXPECT_TRUE(kesKeyframePlate(undone, rows, playhead).has_value()) << "the keyframe back at the playhead";
    EXPECT_FALSE(kesKeyframePlate(undone, rows, moved.x() - 8).has_value());
    ASSERT_TRUE(tirra->isRunning()) << tirra->output().toStdString();

    // Saved again, the file holds what the window shows: the recorded move at the playhead.
    save(QStringLiteral("road-9-saved-undone"));
    const auto [undoneTimes, undoneValues] = savedLeft();
    ASSERT_EQ(undoneTimes.size(), 2u) << "two keyframes of left";
    EXPECT_NEAR(undoneTimes[1], recordedAt, 0.05) << "the keyframe back at the playhead";
    ASSERT_EQ(undoneValues.size(), 2u);
    EXPECT_NEAR(undoneValues[1], kesBoxFrame.left() + 45, 1) << "the recorded move";
    ASSERT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}

// Drags on the canvas with the animation timeline open. Not recording, a
// move of Rectangle 2 (nothing animated) leaves the timeline as it was,
// while the button is held and after; recording, a move of Rectangle 1
// shows its recorded keyframe with the button still held, and after the
// release the timeline shows what a timeline opened afresh on the result
// shows (the editor closed and opened again).
TEST_F(KesTirraWindowTimelineTest, DragsOnTheCanvasLeaveTheTimelineAsAFreshOneShowsIt)
{
    const QString path = QDir(home.root()).filePath(QStringLiteral("Dragged.tirra"));
    kesWriteTwoRectanglesDocument(path);
    tirra = launch({path});
    window = firstWindow(*tirra);
    ASSERT_FALSE(window.isEmpty()) << tirra->output().toStdString();
    const QImage opened = grabUntil(QStringLiteral("drags-0-opened"), [](const QImage &shown) { return !kesSceneOnScreen(shown).isEmpty(); });
    const std::optional<QPoint> animations = kesModeButton(opened, 0);
    ASSERT_TRUE(animations.has_value()) << "the strip's Edit Animations button";
    // The editor opened (or opened again) and laid out.
    const auto openEditor = [&](const QString &name) {
        EXPECT_TRUE(desktop.focusWindow(window));
        EXPECT_TRUE(desktop.xdotool(clickAt(*animations)));
        QImage last;
        return grabUntil(name, [&](const QImage &shown) {
            const bool laidOut = kesTimelineLaidOut(shown, last);
            last = shown;
            return laidOut;
        });
    };
    const QImage timeline = openEditor(QStringLiteral("drags-1-edit-animations"));
    ASSERT_TRUE(kesNearColour(timeline.pixelColor(kesSidebarColumn + 20, timeline.height() - 60), kesTimelineGround, 3)) << tirra->output().toStdString();
    ASSERT_TRUE(kesSplitOpened(timeline)) << "the canvas " << kesCanvasHeight(timeline) << " high above the timeline";
    const KesTimelineGeometry rows = kesTimelineGeometry(timeline);
    ASSERT_GT(rows.rowsWidth, 400);
    // The timeline: its rows and its inspector, from its top edge down, left of the canvas's inspector.
    const QRect below(rows.left, rows.top, timeline.width() - kesInspectorColumn - rows.left, timeline.height() - rows.top);
    const auto playheadRed = [&](const QImage &shown) {
        const QColor c = shown.pixelColor(rows.xOfTime(0), rows.rulerY());
        return c.red() > 200 && c.green() < 160;
    };
    ASSERT_TRUE(playheadRed(timeline)) << "recording as the editor opens";

    // Recording off (the record button, found as the road above finds it).
    std::optional<QPoint> record, previous;
    grabUntil(QStringLiteral("drags-1-toolbar"), [&](const QImage &shown) {
        const std::optional<QPoint> pill = kesModeButton(shown, 0);
        record = pill ? kesRecordButton(shown, *pill) : std::nullopt;
        const bool settled = record && previous && *record == *previous;
        previous = record;
        return settled;
    });
    ASSERT_TRUE(record.has_value()) << "the record button beside the strip's pill";
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(*record)));
    const QImage still = grabUntil(QStringLiteral("drags-2-not-recording"), [&](const QImage &shown) { return !playheadRed(shown); });
    ASSERT_FALSE(playheadRed(still));

    // A step of the drag every 30 ms, the button held at the end.
    const auto dragFrom = [&](QPoint from, bool release) {
        QStringList drag = moveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int step = 1; step <= 9; ++step) drag += moveTo(from + QPoint(5 * step, 0)) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.03")};
        if (release) drag += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
        return desktop.xdotool(drag).has_value();
    };
    const QRect canvas = kesCanvasArea(still);
    const QColor blueBox(40, 90, 255);
    const QRect blue = kesAreaOfColour(still, blueBox, canvas);
    ASSERT_FALSE(blue.isEmpty()) << "Rectangle 2 on the canvas";
    ASSERT_TRUE(dragFrom(blue.center(), false));
    // The canvas shows the move while the button is held; the timeline stays.
    const QImage holding = grabUntil(QStringLiteral("drags-3-plain-held"), [&](const QImage &shown) {
        return kesAreaOfColour(shown, blueBox, canvas).left() >= blue.left() + 40;
    });
    EXPECT_GE(kesAreaOfColour(holding, blueBox, canvas).left(), blue.left() + 40);
    EXPECT_TRUE(kesImagesMatch(holding.copy(below), still.copy(below), {.channelTolerance = 2, .pixelBudget = 0})) << "the timeline changed during the drag";
    ASSERT_TRUE(desktop.xdotool(QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    QThread::msleep(600);
    const QImage released = grab(window, QStringLiteral("drags-4-plain-released"));
    EXPECT_TRUE(kesImagesMatch(released.copy(below), still.copy(below), {.channelTolerance = 2, .pixelBudget = 0})) << "the timeline changed after the drag";

    // Recording again: Rectangle 1 dragged, its keyframe at 0 s shows with the button held.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(*record)));
    const QImage recording = grabUntil(QStringLiteral("drags-5-recording"), playheadRed);
    ASSERT_TRUE(playheadRed(recording));
    const QRect red = kesAreaOfColour(recording, kesBoxColour, canvas);
    ASSERT_FALSE(red.isEmpty()) << "Rectangle 1 on the canvas";
    ASSERT_TRUE(dragFrom(red.center(), false));
    const QImage recorded = grabUntil(QStringLiteral("drags-6-recorded-held"), [&](const QImage &shown) {
        const int at = kesPlayheadX(shown, rows);
        return at > 0 && kesKeyframePlate(shown, rows, at).has_value() && kesAreaOfColour(shown, kesBoxColour, canvas).left() >= red.left() + 40;
    });
    EXPECT_TRUE(kesKeyframePlate(recorded, rows, kesPlayheadX(recorded, rows)).has_value()) << "no keyframe while the button is held";
    ASSERT_TRUE(desktop.xdotool(QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    QThread::msleep(600);
    const QImage after = grab(window, QStringLiteral("drags-7-recorded-released"));

    // The editor closed (recording stops) and opened again (it starts):
    // a new timeline of the same document.
    ASSERT_TRUE(desktop.focusWindow(window));
    ASSERT_TRUE(desktop.xdotool(clickAt(*animations)));
    grabUntil(QStringLiteral("drags-8-closed"), [&](const QImage &shown) {
        return !kesNearColour(shown.pixelColor(kesSidebarColumn + 20, shown.height() - 60), kesTimelineGround, 3);
    });
    const QImage fresh = openEditor(QStringLiteral("drags-9-reopened"));
    EXPECT_TRUE(kesImagesMatch(after.copy(below), fresh.copy(below), {.channelTolerance = 2, .pixelBudget = 0}))
        << "the timeline after the drags differs from a fresh one";
    ASSERT_TRUE(tirra->isRunning()) << tirra->output().toStdString();
}
