// Editing the path in point editing through the real processor: inserting
// points, bending segments, toggling, nudging with the keys, extending, and
// the numbered commands of the path menu.

#include "../KesCommandsTestSupport.h"
#include "KesPathNavigatorFixtures.h"

#include "commands/paths/KesAction_BezierEditSegment.h"
#include "commands/paths/KesAction_BezierInsertPoint.h"
#include "commands/paths/KesAction_BezierMoveControlPointWithKeyboard.h"
#include "commands/paths/KesAction_BezierRemoveSegment.h"
#include "commands/paths/KesAction_BezierStartExtending.h"
#include "commands/paths/KesAction_BezierToggleControlPoint.h"
#include "commands/paths/KesAction_MakePointsSharp.h"
#include "commands/paths/KesAction_MergePoints.h"
#include "commands/paths/KesAction_SelectAllControlPoints.h"
#include "editor/KesGizmoUtilities.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Overlays.h"
#include "foundation/KesCurve.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "handles/KesGizmo_BezierStartExtending.h"
#include "platform/core/NSCollections.h"

using namespace kes_commands_test;
using kes_path_navigators::bezier;
using kes_path_navigators::contour;
using kes_path_navigators::hp;
using kes_path_navigators::pathOf;
using kes_path_navigators::pathOfLayer;
using kes_path_navigators::pt;
using kes_path_navigators::selectionsOf;

namespace {

// These are the code points AppKit gives the arrow keys, in Unicode's private use area; key events
// carry them as ordinary characters.
constexpr char16_t kPathDownArrow = 0xF701, kPathRightArrow = 0xF703, kPathUpArrow = 0xF700;

class PathEditingOrigin final : public KesSystemEventOrigin {
public:
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
    // The points of the edited path above its segments, as the canvas stacks them.
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override
    {
        std::vector<KesPointerTargetPtr> gizmos;
        const KesLayerNavigatorPtr edited =
            context && context->model() ? KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer() : nullptr;
        const KesPathNavigatorPtr N = edited ? edited->navigatorToPath() : nullptr;
        if (!N || !N->path()->isEdited()) return gizmos;
        for (std::size_t c = 0; c < N->path()->contours().size(); ++c)
            for (std::size_t i = 0; i < N->path()->contours()[c]->points().size(); ++i)
                gizmos.push_back(KesGizmo_BezierControlPoint::gizmoWithPathNavigator(N, c, i, KesPathPointType_Center));
        // A contour of n points gives n - 1 segments, each named by its first point, so three
        // points give segments 0 and 1. Writing i + 1 < size rather than i < size - 1 keeps an
        // empty contour from wrapping the unsigned size around. The closing segment of a closed
        // contour is not listed.
        for (std::size_t c = 0; c < N->path()->contours().size(); ++c)
            for (std::size_t i = 0; i + 1 < N->path()->contours()[c]->points().size(); ++i)
                gizmos.push_back(KesGizmo_BezierSegment::gizmoWithPathNavigator(N, N->segmentInContour(c, i), c, i));
        return gizmos;
    }
};

// Home, selected and edited: the bezier P of the contours in point editing (or only selected), and
// the rectangle R.
KesModelPtr pathEditingDocument(const KesPathContourArray &contours, bool edited = true)
{
    // The scene is selected and opened for editing first, and the layer step builds on that model,
    // since each navigator call returns a new one. With edited false, P ends up selected as a
    // layer and its path stays out of point editing.
    const KesModelPtr bare = model({scene("Home", {bezier("P", pathOf(contours)), rect("R", 300, 300, 50, 50)})});
    const KesModelPtr plain = KesModelNavigator::navigatorWithModel(bare)->selectAndEditScene(bare->scenes().front(), false);
    return edited ? modelOf(navigatorTo(plain, "Home", "P")->navigatorToPath()->edit()) : selecting(plain, "Home", {"P"});
}

// A navigator belongs to the model it was made from, so handles for a press have to be built from
// the model that is current when the press comes.
KesPathNavigatorPtr pathEditingNavigatorOfP(const KesModelPtr &model) { return navigatorTo(model, "Home", "P")->navigatorToPath(); }
KesPathPtr pathEditingPathOfP(const KesModelPtr &model) { return pathOfLayer(navigatorTo(model, "Home", "P")->layer()); }

// The open line (0, 0) → (100, 0) → (200, 0).
KesPathContourPtr pathEditingLine(std::uint64_t selection1 = 0) { return contour({pt(0, 0), pt(100, 0, selection1), pt(200, 0)}); }

class KesPathEditingTest : public KesCommandTest {
protected:
    // Lists the path commands under test and no others, so a press or key that they decline leaves
    // the model as it was. Snap settings of 0 keep positions exact.
    void startEditing(const KesModelPtr &doc, KesTool tool = KesTool_Select)
    {
        startOn(doc, KesModelSettings::modelSettings()->replacingSnapSettings(0)->replacingTool(tool),
                {&KesActionClassOf<KesAction_BezierStartExtending>(), &KesActionClassOf<KesAction_BezierInsertPoint>(),
                 &KesActionClassOf<KesAction_BezierEditSegment>(), &KesActionClassOf<KesAction_BezierRemoveSegment>(),
                 &KesActionClassOf<KesAction_BezierToggleControlPoint>(), &KesActionClassOf<KesAction_BezierMoveControlPointWithKeyboard>(),
                 &KesActionClassOf<KesAction_SelectAllControlPoints>(), &KesActionClassOf<KesAction_MakePointsSharp>(),
                 &KesActionClassOf<KesAction_MergePoints>()});
    }
    // A press on the handle at (x, y) of the model.
    void pressOn(const KesPointerTargetPtr &gizmo, double x, double y, std::uint64_t clicks, std::uint64_t modifiers = 0)
    {
        auto press = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, editing, transformer);
        press->setPointerPosition({x, y, 0});
        press->setModifierKeysPressed(modifiers);
        press->setPointerPressCount(clicks);
        press->setGizmo(gizmo);
        process(streamOf(press));
    }
    // Reads the model the processor holds now, so call it after startEditing and build a new
    // handle once the path has changed.
    KesPointerTargetPtr segment(std::size_t contourIndex, std::size_t pointIndex) const
    {
        const KesPathNavigatorPtr N = pathEditingNavigatorOfP(bridge->current->model());
        return KesGizmo_BezierSegment::gizmoWithPathNavigator(N, N->segmentInContour(contourIndex, pointIndex), contourIndex, pointIndex);
    }
    // Makes the platform event for keys that go up or down while an earlier key press is being
    // handled. Those are added to the source; the press that starts the movement goes through
    // keyDown instead.
    KesPlatformEvent key(KesPlatformEventType type, char16_t character, bool repeat = false)
    {
        KesPlatformEvent e = kesPlatformEvent(type);
        e.characterIgnoringAllModifiers = character;
        e.isARepeat = repeat;
        return e;
    }
    // The keys held change just before t (a timer of the script's clock).
    void holdFrom(double t, std::uint64_t modifiers)
    {
        // The timer holds its own share of the input state instead of the fixture. It fires once,
        // 0.05 before t: for t = 0.6 the keys change at 0.55, so an event at 0.6 already sees
        // them. The common modes let it fire in any run loop mode counted among them, not just the
        // default one.
        const std::shared_ptr<KesManualInputState> keys = input;
        KesRunLoop::main().addTimer(KesRunLoopTimer::timer(at(t - 0.05) - clock->now(), false,
                                                           [keys, modifiers](KesRunLoopTimer &) { keys->setModifierFlags(modifiers); }),
                                    KesRunLoopCommonModes);
    }
    // The modifiers here are those of the press alone. What is held during the following steps
    // comes from the input state, so the tests set both.
    void keyDown(char16_t character, std::uint64_t modifiers = 0)
    {
        auto event = KesSystemEvent::eventWithType(KesSystemEventType_KeyDown, editing, transformer);
        event->setKeyPressed(character);
        event->setModifierKeysPressed(modifiers);
        process(streamOf(event));
    }

    std::shared_ptr<PathEditingOrigin> editing = std::make_shared<PathEditingOrigin>();
};

} // namespace

// Presses at x = 150, halfway along the second segment, with different click counts and modifiers.
// Option or a repeated click inserts a point, but the two together do not.
TEST_F(KesPathEditingTest, OptionClickAndPlainDoubleClickInsertAPointOnASegment)
{
    struct Case {
        const char *name;
        std::uint64_t clicks, modifiers;
        bool inserts;
    };
    const Case cases[] = {
        {"an Option-click", 1, kOption, true},
        {"a plain double click", 2, 0, true},
        {"a double click with Option", 2, kOption, false},
        {"a plain click (a segment press without a drag)", 1, 0, false},
        {"a triple click is not held back", 3, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startEditing(pathEditingDocument({pathEditingLine()}));
        // The release is queued for the rows that go on following the pointer after the press; for
        // a plain click it ends the press with no drag in between.
        release(0.1, 150, 0);
        pressOn(segment(0, 1), 150, 0, c.clicks, c.modifiers);
        const KesPathPtr path = pathEditingPathOfP(finalModel());
        ASSERT_EQ(path->contours().size(), 1u);
        const KesPathPointArray &points = path->contours()[0]->points();
        // The new point goes between the ends of its segment, giving x = 0, 100, 150, 200, so it
        // is found at index 2.
        EXPECT_EQ(points.size(), c.inserts ? 4u : 3u);
        if (c.inserts) {
            EXPECT_NEAR(points[2]->position().x, 150, 1e-6);
            EXPECT_NEAR(points[2]->position().y, 0, 1e-6);
        }
        // A press that inserts nothing must leave neither an undo step nor a usage event, even
        // though a segment press took place.
        EXPECT_EQ(undoTitles(), c.inserts ? QStringList{"Insert Point into Bezier Path"} : QStringList{});
        EXPECT_EQ(usageEvents.names, c.inserts ? QStringList{"insert_point_into_bezier"} : QStringList{});
        TearDown();
    }
}

TEST_F(KesPathEditingTest, ASegmentDragBendsTheCurveThroughThePointerAtThePressParameter)
{
    const KesModelPtr doc = pathEditingDocument({pathEditingLine()});
    // The parameter of the press is measured on the straight segment before any drag. It is asked
    // of the curve rather than taken as 25 / 100, because a Bezier parameter need not grow evenly
    // with distance.
    const double pressed = KesCurveParameterForPoint(pathEditingNavigatorOfP(doc)->segmentInContour(0, 0), {25, 0});
    startEditing(doc);
    // There are two drag steps on purpose. The first bends the curve, so a parameter looked up
    // again at the second step could differ from that of the press.
    drag(0.1, 30, 20);
    drag(0.2, 25, 40);
    release(0.3, 25, 40);
    pressOn(segment(0, 0), 25, 0, 1);
    const KesPathPtr path = pathEditingPathOfP(finalModel());
    ASSERT_EQ(path->contours()[0]->points().size(), 3u);
    // The segment is taken from the final model, then evaluated at the old parameter; it must pass
    // through the last drag position (25, 40).
    const KesCurve bent = pathEditingNavigatorOfP(finalModel())->segmentInContour(0, 0);
    // The curve passes through the pointer at the parameter of the press
    // (not at its point nearest to the pointer: the first drag step bent it).
    const KesPoint2D through = KesCurveGetPointAtParameter(bent, pressed);
    EXPECT_NEAR(through.x, 25, 1e-6);
    EXPECT_NEAR(through.y, 40, 1e-6);
    // The ends stay.
    EXPECT_NEAR(path->contours()[0]->points()[0]->position().x, 0, 1e-9);
    EXPECT_NEAR(path->contours()[0]->points()[1]->position().x, 100, 1e-9);
    // Both drag steps together count as one edit.
    EXPECT_EQ(undoTitles(), QStringList{"Edit Bezier Path"});
    EXPECT_EQ(usageEvents.names, QStringList{"edit_bezier_segment"});
    // The bent segment's highlight stays shown.
    bool highlighted = false;
    // kes_cast gives null for interfaces of another type, so the flag is set as soon as one
    // segment overlay is among them.
    for (const KesInterfacePtr &i : *finalInterfaces()) highlighted = highlighted || kes_cast<KesInterface_BezierSegment>(i) != nullptr;
    EXPECT_TRUE(highlighted);
}

// Makes the same kind of drag as the bending test, up to (25, 40), with Command on the press as
// the difference. The model must be the very same object and no usage event may be sent.
TEST_F(KesPathEditingTest, ASegmentDragWithCommandBendsNothing)
{
    const KesModelPtr doc = pathEditingDocument({pathEditingLine()});
    startEditing(doc);
    drag(0.1, 25, 40);
    release(0.2, 25, 40);
    pressOn(segment(0, 0), 25, 0, 1, kCommand);
    EXPECT_EQ(finalModel(), doc);
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

TEST_F(KesPathEditingTest, ADoubleClickOnAPointTogglesItWithTheSelectOrBezierTool)
{
    // The Rectangle tool is the counter-example: the same double click on the same handle must do
    // nothing there.
    for (const KesTool tool : {KesTool_Select, KesTool_Bezier, KesTool_Rectangle}) {
        SCOPED_TRACE(tool);
        SetUp();
        const KesModelPtr doc = pathEditingDocument({pathEditingLine()});
        startEditing(doc, tool);
        // No release is queued, because the toggle is done with the press and follows no pointer.
        // The handle is built from doc, which is the current model at this moment.
        pressOn(KesGizmo_BezierControlPoint::gizmoWithPathNavigator(pathEditingNavigatorOfP(doc), 0, 1, KesPathPointType_Center), 100, 0, 2);
        const KesPathPointPtr &point = pathEditingPathOfP(finalModel())->contours()[0]->points()[1];
        const bool toggles = tool != KesTool_Rectangle;
        // Point 1 starts without tangents, so a tangent that is not zero shows the toggle took
        // place.
        EXPECT_EQ(point->exitingHandle().x != 0 || point->exitingHandle().y != 0, toggles);
        EXPECT_EQ(undoTitles(), toggles ? QStringList{"Toggle Bezier Control Point"} : QStringList{});
        // The toggle is recorded as an undo step but sends no usage event, unlike the insertions.
        EXPECT_TRUE(usageEvents.names.isEmpty());
        TearDown();
    }
}

// The button is pressed at x = 230, beside the selected end point at x = 200, and names that end
// by contour 0 and point 2. Entering extension sends a usage event but adds no version.
TEST_F(KesPathEditingTest, TheStartExtendingButtonExtendsFromItsEndWithoutAStep)
{
    const KesModelPtr doc = pathEditingDocument({contour({pt(0, 0), pt(100, 0), pt(200, 0, KesPathPointSelection_Center)})});
    startEditing(doc);
    release(0.1, 230, 0);
    pressOn(KesGizmo_BezierStartExtending::gizmoWithPathNavigator(pathEditingNavigatorOfP(doc), 0, 2), 230, 0, 1);
    EXPECT_TRUE(pathEditingPathOfP(finalModel())->isBeingExtended());
    EXPECT_TRUE(bridge->versions.empty());
    EXPECT_EQ(usageEvents.names, QStringList{"bezier_start_extending"});
}

// The movement begins with one key press and goes on with the scripted events until the last key
// is up. Periodic events drive the further steps while keys are held, and the whole must end as
// one undo step.
TEST_F(KesPathEditingTest, ArrowKeysNudgeTheSelectedPointsAsOneStep)
{
    struct Scripted {
        double at;
        KesPlatformEvent event;
    };
    struct Case {
        const char *name;
        char16_t key;
        std::uint64_t modifiers;
        std::vector<Scripted> script;
        KesPoint2D moved; // where point 1 ends
    };
    // Point 1 starts at (100, 0). In the diagonal row the press gives (101, 0), the periodic event
    // at 0.7 gives (102, 1), and letting go of right at 0.8 gives (102, 2). With Shift, 100 + 10 +
    // 5 = 115. In the last row the periodic event at 0.2 comes too soon and the repeated press is
    // ignored, so 101 stays.
    const Case cases[] = {
        {"a tap moves by 1", kPathRightArrow, 0, {{0.1, key(KesPlatformEventType_KeyUp, kPathRightArrow)}}, {101, 0}},
        {"right and down held together move diagonally",
         kPathRightArrow,
         0,
         {{0.1, key(KesPlatformEventType_KeyDown, kPathDownArrow)},
          {0.7, kesPlatformEvent(KesPlatformEventType_Periodic)},
          {0.8, key(KesPlatformEventType_KeyUp, kPathRightArrow)},
          {0.9, key(KesPlatformEventType_KeyUp, kPathDownArrow)}},
         // The first step, the held pair once the delay has passed, then down
         // alone while right is up and down still held.
         {102, 2}},
        {"Shift makes the first step 10 and the next 5",
         kPathRightArrow,
         kShift,
         {{0.6, kesPlatformEvent(KesPlatformEventType_Periodic)}, {0.7, key(KesPlatformEventType_KeyUp, kPathRightArrow)}},
         {115, 0}},
        {"auto-repeated presses and early periodic events add nothing",
         kPathRightArrow,
         0,
         {{0.2, kesPlatformEvent(KesPlatformEventType_Periodic)},
          {0.6, key(KesPlatformEventType_KeyDown, kPathRightArrow, true)},
          {0.7, key(KesPlatformEventType_KeyUp, kPathRightArrow)}},
         {101, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Only point 1 is selected, so it alone may move; the check on point 0 below guards that.
        startEditing(pathEditingDocument({pathEditingLine(KesPathPointSelection_Center)}));
        input->setModifierFlags(c.modifiers);
        // The script has to be in the source before keyDown, which processes the press and with it
        // the events that follow.
        for (const Scripted &s : c.script) source->addEvent(at(s.at), s.event);
        keyDown(c.key, c.modifiers);
        const KesPathPointArray &points = pathEditingPathOfP(finalModel())->contours()[0]->points();
        EXPECT_NEAR(points[1]->position().x, c.moved.x, 1e-9);
        EXPECT_NEAR(points[1]->position().y, c.moved.y, 1e-9);
        EXPECT_EQ(points[0]->position().x, 0);
        EXPECT_EQ(undoTitles(), QStringList{"Move Bezier Control Point"});
        EXPECT_EQ(usageEvents.names, QStringList{"move_bezier_control_point_with_keyboard"});
        // The hint shows while the keys move the points, and goes after.
        bool hinted = false;
        // Looks through the interfaces published during the whole movement, since the hint is gone
        // by the end. A null entry is read as an empty list.
        for (const KesInterfaceArrayPtr &shown : publishedInterfaces())
            for (const KesInterfacePtr &i : shown ? *shown : std::vector<KesInterfacePtr>{})
                if (const auto hint = kes_cast<KesInterface_Hint>(i)) hinted = hinted || hint->attributedMessage().string() == "Hold Shift to increase speed.";
        EXPECT_TRUE(hinted);
        // The final interfaces must hold no hint, so it has to be taken away when the last key
        // goes up.
        for (const KesInterfacePtr &i : *finalInterfaces()) EXPECT_EQ(kes_cast<KesInterface_Hint>(i), nullptr);
        TearDown();
    }
}

// Each row takes two steps up: one at the key press with the first modifier, and one at the
// periodic event with the later modifier. The rows differ in which of the two decides whether the
// opposite tangent mirrors the moved one.
TEST_F(KesPathEditingTest, TheKeySymmetryIntentIsKeptAfterItsModifierIsReleased)
{
    // Point 1 is round with unequal tangents; its exiting tangent end is selected.
    const KesPathContourPtr round = contour({pt(0, 0), hp(100, 0, {-10, 0}, {20, 0}, KesPathPointSelection_Exiting), pt(200, 0)});
    struct Case {
        const char *name;
        std::uint64_t first, later;
        bool mirrored;
    };
    // An intent stays until another modifier replaces it. Option followed by nothing still
    // mirrors, while Option followed by Command breaks the symmetry, and Command followed by
    // Option restores it.
    const Case cases[] = {
        {"Option held throughout", kOption, kOption, true},
        {"Option released after the first step", kOption, 0, true},
        {"Command breaks, the later Option mirrors", kCommand, kOption, true},
        {"Option, then Command breaks", kOption, kCommand, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startEditing(pathEditingDocument({round}));
        input->setModifierFlags(c.first);
        // The keys change at 0.55, after the first step and before the periodic event at 0.6, so
        // the second step is the first to see the later modifier.
        holdFrom(0.6, c.later);
        source->addEvent(at(0.6), kesPlatformEvent(KesPlatformEventType_Periodic));
        source->addEvent(at(0.7), key(KesPlatformEventType_KeyUp, kPathUpArrow));
        keyDown(kPathUpArrow, c.first);
        const KesPathPointPtr &point = pathEditingPathOfP(finalModel())->contours()[0]->points()[1];
        EXPECT_NEAR(point->exitingHandle().x, 20, 1e-9);
        // Up lowers y, so two steps of 1 take the exiting tangent from (20, 0) to (20, -2).
        EXPECT_NEAR(point->exitingHandle().y, -2, 1e-9);
        // Mirrored, the entering tangent is the exact opposite, (-20, 2), and gives up its own
        // length of 10. Otherwise it is (-10, 0) as at the start, even after a first step with
        // Option, so a mirror made on the way must not remain.
        if (c.mirrored) {
            EXPECT_NEAR(point->enteringHandle().x, -20, 1e-9);
            EXPECT_NEAR(point->enteringHandle().y, 2, 1e-9);
        } else {
            EXPECT_NEAR(point->enteringHandle().x, -10, 1e-9);
            EXPECT_NEAR(point->enteringHandle().y, 0, 1e-9);
        }
        // The point itself stays.
        EXPECT_EQ(point->position().x, 100);
        EXPECT_EQ(point->position().y, 0);
        TearDown();
    }
}

TEST_F(KesPathEditingTest, ThePathMenuCommandsEditTheSelectedPoints)
{
    // Builds the data of the remove command: an array with the contour index first and the point
    // index second, both as numbers. The point index names the segment that starts at that point.
    auto pair = [](long contourIndex, long pointIndex) {
        auto array = ns::MutableArray::array();
        array->addObject(ns::num(double(contourIndex)));
        array->addObject(ns::num(double(pointIndex)));
        return KesObjectPtr(array);
    };
    const KesPathContourPtr roundCorner = contour({pt(0, 0), hp(100, 0, {-10, 0}, {10, 0}, KesPathPointSelection_Center), pt(200, 0)});
    // The two selected ends lie on the same spot, (100, 0), in different contours, ready for the
    // merge row.
    const KesPathContourPtr twoEnds = contour({pt(0, 0), pt(100, 0, KesPathPointSelection_Center)});
    const KesPathContourPtr otherEnds = contour({pt(100, 0, KesPathPointSelection_Center), pt(200, 0)});
    // Title and usage are separate because a command can send a usage event without an undo step,
    // as select all does; an empty string stands for none.
    struct Case {
        const char *name;
        KesPathContourArray contours;
        long command;
        KesObjectPtr data;
        std::vector<std::size_t> sizes; // contour sizes afterwards
        QString title, usage;
    };
    // Merging joins 2 + 2 points with the shared end counted once, so 3 remain. Removing the
    // segment from point 1 to point 2 leaves the pairs 0, 100 and 200, 300. The pair (3, 0) names
    // a contour that does not exist, so the path keeps its 3 points and nothing is recorded.
    const Case cases[] = {
        {"sharp loses the tangents", {roundCorner}, KesCommand_MakePointsSharp, nullptr, {3}, "Make Points Sharp", "make_points_sharp"},
        {"merging two ends joins their contours", {twoEnds, otherEnds}, KesCommand_MergePoints, nullptr, {3}, "Merge Bezier Control Points",
         "merge_points"},
        {"removing a middle segment splits an open contour", {contour({pt(0, 0), pt(100, 0), pt(200, 0), pt(300, 0)})}, KesCommand_RemoveSegment,
         pair(0, 1), {2, 2}, "Remove Bezier Segment", "remove_bezier_segment"},
        {"indexes beside the path change nothing", {pathEditingLine()}, KesCommand_RemoveSegment, pair(3, 0), {3}, "", ""},
        {"select all takes every point without a step", {pathEditingLine(), twoEnds}, KesCommand_SelectAll, nullptr, {3, 2}, "",
         "select_all_control_points"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startEditing(pathEditingDocument(c.contours));
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(c.command, c.data)));
        const KesPathPtr path = pathEditingPathOfP(finalModel());
        std::vector<std::size_t> sizes;
        for (const KesPathContourPtr &each : path->contours()) sizes.push_back(each->points().size());
        // The sizes are compared in contour order, which checks the number of contours as well.
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(undoTitles(), c.title.isEmpty() ? QStringList{} : QStringList{c.title});
        EXPECT_EQ(usageEvents.names, c.usage.isEmpty() ? QStringList{} : QStringList{c.usage});
        // The tangents of the round corner lie along x, so their x parts are enough to show that
        // they are gone.
        if (c.command == KesCommand_MakePointsSharp) {
            EXPECT_EQ(path->contours()[0]->points()[1]->exitingHandle().x, 0);
            EXPECT_EQ(path->contours()[0]->points()[1]->enteringHandle().x, 0);
        }
        if (c.command == KesCommand_SelectAll) {
            // A selection is a set of bits, so the centre bit is tested by itself and other bits
            // may be set too. The loop covers the points of both contours.
            for (const std::uint64_t selection : selectionsOf(path)) EXPECT_NE(selection & KesPathPointSelection_Center, 0u);
            EXPECT_TRUE(bridge->versions.empty());
        }
        TearDown();
    }
}

// P is selected as a layer but its path is not in point editing. As just the path commands are
// listed here, an unchanged model and no usage event show that the path's select all declined the
// command.
TEST_F(KesPathEditingTest, SelectAllOutsidePointEditingIsLeftToTheLayerCommands)
{
    const KesModelPtr doc = pathEditingDocument({pathEditingLine()}, false);
    startEditing(doc);
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_SelectAll, nullptr)));
    EXPECT_EQ(finalModel(), doc);
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

// The other tests name the commands they need; this one names none, so the order of the whole
// registry decides who gets the press and whether it goes on afterwards.
TEST_F(KesPathEditingTest, ThroughTheWholeRegistryAnOptionClickGoesOnToTheInsertedPointAndADoubleClickEndsTheWalk)
{
    const KesModelPtr doc = pathEditingDocument({pathEditingLine()});
    for (const std::uint64_t clicks : {1u, 2u}) {
        SCOPED_TRACE(clicks);
        SetUp();
        startOn(doc, KesModelSettings::modelSettings()->replacingSnapSettings(0));
        release(0.1, 150, 0);
        // A single click carries Option and a double click carries no modifier, the two ways to
        // insert a point.
        const std::uint64_t modifiers = clicks == 1 ? kOption : 0;
        const KesContextPtr context = contextFor(doc);
        // The handle comes from the hit test here. At x = 150 the pointer is 50 away from the
        // points at 100 and 200, so it meets the segment between them.
        pressOn(KesGizmoUtilities::gizmoAtPoint({150, 0, 0}, editing->gizmosForContext(context.get()), transformer.get(), context.get()), 150, 0,
                clicks, modifiers);
        const KesPathPtr path = pathEditingPathOfP(finalModel());
        ASSERT_EQ(path->contours().size(), 1u);
        EXPECT_EQ(path->contours()[0]->points().size(), 4u);
        // The inserted point at index 2 is the one selected, after either kind of click.
        EXPECT_EQ(selectionsOf(path), (std::vector<std::uint64_t>{0, 0, 1, 0}));
        // After the Option-click the press goes on, past the scene commands that
        // keep the edited scene, to the new point under the pointer (selected,
        // then clicked); after the double click nothing follows.
        EXPECT_EQ(usageEvents.names, clicks == 1 ? (QStringList{"insert_point_into_bezier", "select_scene", "select_bezier_control_point", "move_bezier_control_point"})
                                                 : QStringList{"insert_point_into_bezier"});
        // Neither way of inserting may switch the tool.
        EXPECT_EQ(bridge->current->settings()->tool(), KesTool_Select);
        TearDown();
    }
}
