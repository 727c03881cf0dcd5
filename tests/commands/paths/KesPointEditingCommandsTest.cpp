// Entering point editing, selecting the points of the edited path and
// dragging them, through the real processor.

#include "../KesCommandsTestSupport.h"
#include "KesLogCapture.h"
#include "KesPathNavigatorFixtures.h"

#include "commands/paths/KesAction_BezierMoveControlPoint.h"
#include "commands/paths/KesAction_BezierSelectControlPoint.h"
#include "commands/paths/KesAction_StartEditingLayerPath.h"
#include "commands/paths/KesAction_StopEditingLayerPath.h"
#include "editor/KesGizmoUtilities.h"
#include "editor/KesInterface_Overlays.h"
#include "handles/KesGizmo_BezierControlPoint.h"

using namespace kes_commands_test;
using kes_path_navigators::bezier;
using kes_path_navigators::contour;
using kes_path_navigators::hp;
using kes_path_navigators::pathOf;
using kes_path_navigators::pathOfLayer;
using kes_path_navigators::pt;
using kes_path_navigators::selectionsOf;

namespace {

// The scene editor of a path in point editing: its handles are the points
// and tangent ends of the edited path of the context's model.
class PointEditingOrigin final : public KesSystemEventOrigin {
public:
    // Presses made with this origin count as coming from the scene editor, so they go to the
    // commands as canvas presses would.
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
    // The handles are rebuilt from the context's model on each call, so they match whichever model
    // the context was made for. Order is by contour, then by point, with the centre before its two
    // tangent ends. Without a model, an edited layer or a path in point editing the list is empty,
    // and a press then has no handle to hit.
    std::vector<KesPointerTargetPtr> gizmosForContext(const KesContext *context) const override
    {
        std::vector<KesPointerTargetPtr> gizmos;
        // The ternary guards both a null context and a context without a model before the
        // navigator is asked for anything.
        const KesLayerNavigatorPtr edited =
            context && context->model() ? KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer() : nullptr;
        const KesPathNavigatorPtr N = edited ? edited->navigatorToPath() : nullptr;
        // An edited layer is not enough: the scene Home is itself edited in these documents. The
        // path's own edited flag is what turns the handles on.
        if (!N || !N->path()->isEdited()) return gizmos;
        for (std::size_t c = 0; c < N->path()->contours().size(); ++c)
            for (std::size_t i = 0; i < N->path()->contours()[c]->points().size(); ++i) {
                const KesPathPointPtr &p = N->path()->contours()[c]->points()[i];
                // The gizmo names its point by contour index and point index, so it has to be
                // built with the same c and i that read p here.
                gizmos.push_back(KesGizmo_BezierControlPoint::gizmoWithPathNavigator(N, c, i, KesPathPointType_Center));
                // A tangent end only where the tangent has a length.
                if (p->enteringHandle().x != 0 || p->enteringHandle().y != 0)
                    gizmos.push_back(KesGizmo_BezierControlPoint::gizmoWithPathNavigator(N, c, i, KesPathPointType_Entering));
                if (p->exitingHandle().x != 0 || p->exitingHandle().y != 0)
                    gizmos.push_back(KesGizmo_BezierControlPoint::gizmoWithPathNavigator(N, c, i, KesPathPointType_Exiting));
            }
        return gizmos;
    }
};

// Home, selected and edited as the scene a designer edits points in: the
// bezier P (its path as given, at the scene's origin), a group G holding the
// closed bezier Deep, and the rectangle R.
KesModelPtr pointEditingDocument(const KesPathPtr &path)
{
    // Deep is placed at (400, 400) with a side of 40, so a press at (420, 420) lands in its middle
    // and well away from P and R.
    const KesPathPtr square = pathOf({contour({pt(0, 0), pt(40, 0), pt(40, 40), pt(0, 40)}, true)});
    const KesModelPtr doc =
        model({scene("Home", {bezier("P", path), kes_navigators::group("G", {bezier("Deep", square, 400, 400)}), rect("R", 300, 300, 50, 50)})});
    // Home ends up as the edited scene while G does not, which makes P and R direct sublayers of
    // what is edited and leaves Deep one level too far down.
    return KesModelNavigator::navigatorWithModel(doc)->selectAndEditScene(doc->scenes().front(), false);
}

// A closed square P of side 100, not edited.
KesPathPtr pointEditingSquare() { return pathOf({contour({pt(0, 0), pt(100, 0), pt(100, 100), pt(0, 100)}, true)}); }

// The same document with P's path in point editing.
KesModelPtr pointEditingOf(const KesModelPtr &doc)
{
    // Editing gives back a navigator to a changed document, and the model is taken from it. The
    // doc passed in stays as it was, so a caller has to go on with the returned model.
    return modelOf(navigatorTo(doc, "Home", "P")->navigatorToPath()->edit());
}

// P is looked up by name from the scene, so the same helper reads a starting document and the
// model left after processing.
KesPathPtr pointEditingPathOfP(const KesModelPtr &model) { return pathOfLayer(navigatorTo(model, "Home", "P")->layer()); }

// Contours are flattened one after another, so an index in the result counts through the whole
// path and not within one contour.
std::vector<KesPoint2D> pointEditingPositions(const KesPathPtr &path)
{
    std::vector<KesPoint2D> positions;
    for (const KesPathContourPtr &c : path->contours())
        for (const KesPathPointPtr &p : c->points()) positions.push_back(p->position());
    return positions;
}

// The size check has to stop the helper before the loop, as the loop indexes both lists by the
// length of one. An ASSERT leaves just this function, so the calling test goes on with its other
// checks.
void pointEditingExpectPositions(const KesPathPtr &path, const std::vector<KesPoint2D> &expected)
{
    const std::vector<KesPoint2D> actual = pointEditingPositions(path);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-6) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-6) << "point " << i;
    }
}

class KesPointEditingTest : public KesCommandTest {
protected:
    // The event carries no gizmo. That suits tests where the press is meant for a layer; for
    // handles use pressOn, which adds the hit test.
    KesMutableSystemEventPtr pressAt(double x, double y, std::uint64_t clicks, std::uint64_t modifiers = 0) const
    {
        auto event = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, pointEditing, transformer);
        event->setPointerPosition({x, y, 0});
        event->setModifierKeysPressed(modifiers);
        event->setPointerPressCount(clicks);
        return event;
    }
    // A press hit-tested against the handles of the path in point editing.
    void pressOn(const KesModelPtr &model, double x, double y, std::uint64_t clicks = 1, std::uint64_t modifiers = 0)
    {
        // The press is processed to its end inside this call, so drags, key changes and the
        // release must be scheduled before it. The handles are hit-tested against the model passed
        // in, which should be the one given to startOn.
        auto press = pressAt(x, y, clicks, modifiers);
        const KesContextPtr context = contextFor(model);
        press->setGizmo(KesGizmoUtilities::gizmoAtPoint({x, y, 0}, pointEditing->gizmosForContext(context.get()), transformer.get(), context.get()));
        process(streamOf(press));
    }
    // A drag with the keys held from just before it (a timer of the script's clock changes them).
    void dragWith(double t, double x, double y, std::uint64_t modifiers)
    {
        // The timer holds its own pointer to the input state, so it does not depend on the
        // fixture's member still being the same when it fires. Steps lie 0.1 apart and the keys
        // change 0.05 before a drag: for drags at 0.3 and 0.4 the second change comes at 0.35,
        // after the first drag and before the second.
        const std::shared_ptr<KesManualInputState> keys = input;
        KesRunLoop::main().addTimer(KesRunLoopTimer::timer(at(t - 0.05) - clock->now(), false,
                                                           [keys, modifiers](KesRunLoopTimer &) { keys->setModifierFlags(modifiers); }),
                                    KesRunLoopCommonModes);
        drag(t, x, y);
    }
    // Snapping is off so that dragged points land exactly where the pointer arithmetic puts them.
    // With just these two commands on offer, the usage list holds no events of the scene commands,
    // such as the select_scene seen with the whole registry.
    void startOnPointEditing(const KesModelPtr &model)
    {
        startOn(model, KesModelSettings::modelSettings()->replacingSnapSettings(0),
                {&KesActionClassOf<KesAction_BezierSelectControlPoint>(), &KesActionClassOf<KesAction_BezierMoveControlPoint>()});
    }

    std::shared_ptr<PointEditingOrigin> pointEditing = std::make_shared<PointEditingOrigin>();
};

} // namespace

TEST_F(KesPointEditingTest, ADoubleClickOnADirectBezierSublayerStartsPointEditing)
{
    // Nothing is selected beforehand, so entering point editing depends on the double click and
    // the layer under it, not on an earlier selection.
    const KesModelPtr doc = selecting(pointEditingDocument(pointEditingSquare()), "Home", {});
    struct Case {
        const char *name;
        KesTool tool;
        KesPoint2D at;
        std::uint64_t clicks;
        bool edits;
    };
    // The presses hit the inside of a layer: (50, 50) is the middle of P's square of side 100,
    // (420, 420) the middle of Deep, and (320, 320) lies in R, which spans 300 to 350.
    const Case cases[] = {
        {"a double click with the Select tool", KesTool_Select, {50, 50}, 2, true},
        {"another tool", KesTool_Bezier, {50, 50}, 2, false},
        {"a single click", KesTool_Select, {50, 50}, 1, false},
        {"a bezier nested in a group not edited", KesTool_Select, {420, 420}, 2, false},
        {"a rectangle", KesTool_Select, {320, 320}, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once before the body and will run TearDown once
        // after it. The calls in the loop give each case a fresh processor, bridge and usage list,
        // so both functions must bear being run twice in a row.
        SetUp();
        startOn(doc, KesModelSettings::modelSettings()->replacingTool(c.tool), {&KesActionClassOf<KesAction_StartEditingLayerPath>()});
        // No drag or release is scripted here, so the double click has to take effect from the
        // press.
        process(streamOf(pressAt(c.at.x, c.at.y, c.clicks)));
        EXPECT_EQ(pointEditingPathOfP(finalModel())->isEdited(), c.edits);
        EXPECT_FALSE(pathOfLayer(navigatorTo(finalModel(), "Home", "Deep")->layer())->isEdited());
        if (c.edits) {
            // P is the deepest edited layer now; entering adds no version.
            const KesLayerNavigatorPtr deepest = KesModelNavigator::navigatorWithModel(finalModel())->navigatorToDeepestEditedLayer();
            ASSERT_TRUE(deepest);
            EXPECT_EQ(deepest->layer()->name(), QStringLiteral("P"));
            EXPECT_EQ(usageEvents.names, QStringList{"start_editing_layer_path"});
        } else {
            // A refused press must leave the very model it started with, not an equal copy made on
            // the way.
            EXPECT_EQ(finalModel(), doc);
            EXPECT_TRUE(usageEvents.names.isEmpty());
        }
        EXPECT_TRUE(bridge->versions.empty());
        TearDown();
    }
}

TEST_F(KesPointEditingTest, CommandTwentyOneEditsTheFirstSelectedLayerOrLogs)
{
    // A second bezier Q after P in the scene.
    const KesModelPtr two = model({scene("Home", {bezier("P", pointEditingSquare()), rect("R", 300, 300, 50, 50), bezier("Q", pointEditingSquare(), 600, 0)})});
    struct Case {
        const char *name;
        KesModelPtr doc;
        std::initializer_list<const char *> selected;
        const char *edited; // nullptr: nothing changes and the log says so
    };
    // The scene's order is P, R, Q. Selecting Q and P gives P, whatever order the names are listed
    // in. With R and Q selected the rectangle comes first, and the command gives up there instead
    // of moving on to the bezier Q.
    const Case cases[] = {
        {"two beziers selected: the first in sublayer order", two, {"Q", "P"}, "P"},
        {"nothing selected", two, {}, nullptr},
        {"a rectangle first", two, {"R", "Q"}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const KesModelPtr doc = selecting(c.doc, "Home", c.selected);
        startOn(doc, nullptr, {&KesActionClassOf<KesAction_StartEditingLayerPath>()});
        // The capture starts after startOn and lives for one case, so messages from the setup or
        // from an earlier case cannot satisfy the check.
        KesLogCapture log;
        // The command arrives as a lone event without a pointer position, so the layer to edit can
        // come only from the selection.
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_StartEditingPath)));
        if (c.edited) {
            EXPECT_TRUE(pathOfLayer(navigatorTo(finalModel(), "Home", c.edited)->layer())->isEdited());
            // Q is selected too in this case, so this shows that one command puts a single path in
            // point editing.
            EXPECT_FALSE(pathOfLayer(navigatorTo(finalModel(), "Home", "Q")->layer())->isEdited());
            EXPECT_EQ(usageEvents.names, QStringList{"start_editing_layer_path"});
            EXPECT_FALSE(log.contains("Bad, debug this"));
            // The edited model is the undo base: a step registered now adds no version.
            processor().registerUndoWithName(QStringLiteral("Nothing"));
        } else {
            EXPECT_EQ(finalModel(), doc);
            EXPECT_TRUE(usageEvents.names.isEmpty());
            EXPECT_TRUE(log.contains("Bad, debug this"));
        }
        EXPECT_TRUE(bridge->versions.empty());
        TearDown();
    }
}

namespace {

// P in point editing: the open contour (0, 0) → (100, 0) → (100, 100) → (0, 100)
// with the points' selections given.
KesModelPtr pointEditingFourPoints(std::vector<std::uint64_t> selections)
{
    // The selections are read by index, so the vector must hold four values: 0 for an unselected
    // point, 1 for a selected one.
    const KesPoint2D at[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    KesPathPointArray points;
    for (std::size_t i = 0; i < 4; ++i) points.push_back(pt(at[i].x, at[i].y, selections[i]));
    return pointEditingOf(pointEditingDocument(pathOf({contour(points)})));
}

} // namespace

// The press is at (100, 0), on the second point, in each case. Selecting happens first and decides
// which points the move then carries along.
TEST_F(KesPointEditingTest, APressOnAPointSelectsItAndTheSamePressDragsTheSelection)
{
    struct Case {
        const char *name;
        std::vector<std::uint64_t> before;
        std::uint64_t clicks, modifiers;
        std::vector<KesPoint2D> drags;
        std::vector<KesPoint2D> positions;
        std::vector<std::uint64_t> after;
        QStringList undo, usage;
    };
    const QStringList both{"select_bezier_control_point", "move_bezier_control_point"};
    const QStringList moved{"Move Bezier Control Point"};
    // A drag to (137, 23) is an offset of (37, 23) from the press, so (100, 100) goes to (137,
    // 123). In the first case the stop at (120, 10) must not add up with the second drag. With
    // Shift the pressed point leaves the selection and stays put, while the other two still move
    // by the same offset. A press on a selected point keeps the group until release, since a drag
    // may follow.
    const Case cases[] = {
        {"an unselected point drags alone", {0, 0, 1, 0}, 1, 0, {{120, 10}, {137, 23}}, {{0, 0}, {137, 23}, {100, 100}, {0, 100}}, {0, 1, 0, 0}, moved, both},
        {"a point of a three-point selection drags all three",
         {1, 1, 1, 0},
         1,
         0,
         {{137, 23}},
         {{37, 23}, {137, 23}, {137, 123}, {0, 100}},
         {1, 1, 1, 0},
         moved,
         both},
        {"released without a drag that point alone stays selected",
         {1, 1, 1, 0},
         1,
         0,
         {},
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         {0, 1, 0, 0},
         moved,
         both},
        {"Shift deselects it and the rest moves",
         {1, 1, 1, 0},
         1,
         kShift,
         {{137, 23}},
         {{37, 23}, {100, 0}, {137, 123}, {0, 100}},
         {1, 0, 1, 0},
         moved,
         both},
        {"a triple click selects every point and ends the walk",
         {0, 0, 0, 0},
         3,
         0,
         {{137, 23}},
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         {1, 1, 1, 1},
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const KesModelPtr doc = pointEditingFourPoints(c.before);
        startOnPointEditing(doc);
        // Script times count up from here: drags fall at 0.3, 0.4 and so on, with the release 0.1
        // after the last. Without drags the release comes at 0.3 at the pressed position, which
        // makes it a plain click.
        double t = 0.2;
        for (const KesPoint2D &p : c.drags) drag(t += 0.1, p.x, p.y);
        release(t + 0.1, c.drags.empty() ? 100 : c.drags.back().x, c.drags.empty() ? 0 : c.drags.back().y);
        pressOn(doc, 100, 0, c.clicks, c.modifiers);
        const KesPathPtr path = pointEditingPathOfP(finalModel());
        pointEditingExpectPositions(path, c.positions);
        EXPECT_EQ(selectionsOf(path), c.after);
        EXPECT_TRUE(path->isEdited());
        EXPECT_EQ(undoTitles(), c.undo);
        EXPECT_EQ(usageEvents.names, c.usage);
        // Overlays shown during the drag must be gone once the button is up.
        EXPECT_TRUE(finalInterfaces()->empty());
        TearDown();
    }
}

TEST_F(KesPointEditingTest, APressBesideThePathClearsThePointsAndEndsEditingOrDragsARectangle)
{
    struct Case {
        const char *name;
        std::vector<std::uint64_t> before;
        std::uint64_t modifiers;
        KesPoint2D press;
        std::vector<KesPoint2D> drags;
        std::vector<std::uint64_t> after;
        bool edited;
        QStringList usage;
    };
    const QStringList select{"select_bezier_control_point"};
    // (300, 200) misses the path and R, whose top edge is at 300. The rectangle from (-10, -10) to
    // (110, 10) holds the first two points. With Shift the first point shows why the selection at
    // the press counts: the drag to (50, 50) already turns it from 0 to 1, and toggling that
    // result again at (110, 10) would turn it back to 0.
    const Case cases[] = {
        {"a click ends point editing with no point selected",
         {1, 1, 0, 0},
         0,
         {300, 200},
         {},
         {0, 0, 0, 0},
         false,
         {"stop_editing_layer_path", "select_bezier_control_point"}},
        {"a drag selects the points in the rectangle", {0, 0, 1, 0}, 0, {-10, -10}, {{50, 50}, {110, 10}}, {1, 1, 0, 0}, true, select},
        {"with Shift the rectangle toggles against the selection at the press",
         {0, 1, 1, 0},
         kShift,
         {-10, -10},
         {{50, 50}, {110, 10}},
         {1, 0, 1, 0},
         true,
         select},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const KesModelPtr doc = pointEditingFourPoints(c.before);
        // Only the select command is offered, yet the click also reports stop_editing_layer_path,
        // ahead of the command's own name.
        startOn(doc, nullptr, {&KesActionClassOf<KesAction_BezierSelectControlPoint>()});
        double t = 0.2;
        for (const KesPoint2D &p : c.drags) drag(t += 0.1, p.x, p.y);
        release(t + 0.1, c.drags.empty() ? c.press.x : c.drags.back().x, c.drags.empty() ? c.press.y : c.drags.back().y);
        pressOn(doc, c.press.x, c.press.y, 1, c.modifiers);
        const KesPathPtr path = pointEditingPathOfP(finalModel());
        EXPECT_EQ(selectionsOf(path), c.after);
        EXPECT_EQ(path->isEdited(), c.edited);
        // P stays selected either way.
        EXPECT_EQ(kes_navigators::namesOf(rootOf(finalModel(), "Home")->layer()->orderedSelectedSublayers()), QStringList{"P"});
        EXPECT_EQ(usageEvents.names, c.usage);
        // Changing the point selection or leaving point editing adds no version to the document.
        EXPECT_TRUE(bridge->versions.empty());
        EXPECT_TRUE(finalInterfaces()->empty());
        // The rectangle showed while the button was down.
        bool showedRectangle = false;
        // A published entry can be null, so an empty list stands in for it. The conditional yields
        // a copy, which the loop keeps alive while it runs.
        for (const KesInterfaceArrayPtr &interfaces : publishedInterfaces())
            for (const KesInterfacePtr &i : interfaces ? *interfaces : std::vector<KesInterfacePtr>{})
                showedRectangle = showedRectangle || kes_cast<KesInterface_SelectionRectangle>(i) != nullptr;
        EXPECT_EQ(showedRectangle, !c.drags.empty());
        TearDown();
    }
}

TEST_F(KesPointEditingTest, TheOppositeTangentFollowsTheSymmetryChosenDuringTheDrag)
{
    struct Step {
        KesPoint2D at;
        std::uint64_t modifiers;
    };
    struct Case {
        const char *name;
        KesVector2D entering; // of B; its exiting tangent end (20, 0) is dragged
        std::vector<Step> steps;
        KesVector2D expected;
    };
    // Tangents are offsets from B at (100, 0), so dragging the exiting end to (120, 20) makes it
    // (20, 20), and its mirror is (-20, -20). Control keeps the entering length of 10 and takes
    // only the direction, giving -10/√2 on both axes. In the Command case the key is up again at
    // the second step, and the entering tangent must still stay at (-20, 0).
    const Case cases[] = {
        {"symmetric tangents stay mirrored", {-20, 0}, {{{120, 20}, 0}}, {-20, -20}},
        {"Command once breaks the symmetry for the rest of the drag", {-20, 0}, {{{120, 20}, kCommand}, {{120, 30}, 0}}, {-20, 0}},
        {"Option makes the tangents symmetric", {-10, 0}, {{{120, 20}, kOption}}, {-20, -20}},
        {"Control turns the opposite tangent into line, keeping its length", {0, -10}, {{{120, 20}, kControl}}, {-10 / std::sqrt(2.0), -10 / std::sqrt(2.0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const KesModelPtr doc =
            pointEditingOf(pointEditingDocument(pathOf({contour({pt(0, 0), hp(100, 0, c.entering, {20, 0}, 4), pt(200, 100)})})));
        startOnPointEditing(doc);
        double t = 0.2;
        // The keys come from the input state during the drag; the press below carries no
        // modifiers, so the symmetry is decided while dragging.
        for (const Step &s : c.steps) dragWith(t += 0.1, s.at.x, s.at.y, s.modifiers);
        release(t + 0.1, c.steps.back().at.x, c.steps.back().at.y);
        pressOn(doc, 120, 0);
        const KesPathPointPtr B = pointEditingPathOfP(finalModel())->contours()[0]->points()[1];
        // Dragging a tangent end must leave the point itself in place.
        EXPECT_NEAR(B->position().x, 100, 1e-6);
        // The exiting tangent is the last pointer position less B's position. B's y is 0, so the y
        // check needs no subtraction.
        EXPECT_NEAR(B->exitingHandle().x, c.steps.back().at.x - 100, 1e-6);
        EXPECT_NEAR(B->exitingHandle().y, c.steps.back().at.y, 1e-6);
        EXPECT_NEAR(B->enteringHandle().x, c.expected.x, 1e-6);
        EXPECT_NEAR(B->enteringHandle().y, c.expected.y, 1e-6);
        EXPECT_EQ(undoTitles(), QStringList{"Move Bezier Control Point"});
        TearDown();
    }
}

TEST_F(KesPointEditingTest, ThroughTheWholeRegistryAPressSelectsAndDragsAPointAndAClickBesideEndsEditing)
{
    const KesModelPtr doc = pointEditingFourPoints({0, 0, 1, 0});
    // No command list is passed, so the registered commands compete for the press as they do in
    // the application.
    startOn(doc, KesModelSettings::modelSettings()->replacingSnapSettings(0));
    drag(0.3, 137, 23);
    release(0.4, 137, 23);
    pressOn(doc, 100, 0);
    pointEditingExpectPositions(pointEditingPathOfP(finalModel()), {{0, 0}, {137, 23}, {100, 100}, {0, 100}});
    EXPECT_EQ(undoTitles(), QStringList{"Move Bezier Control Point"});
    // The scene commands see every press first and keep the edited scene.
    EXPECT_EQ(usageEvents.names, (QStringList{"select_scene", "select_bezier_control_point", "move_bezier_control_point"}));

    // The second half starts over with a fresh fixture, so the usage events and undo steps of the
    // drag above do not count in the checks below.
    SetUp();
    startOn(doc, KesModelSettings::modelSettings()->replacingSnapSettings(0));
    // The release is at the pressed position and no drag comes before it, so this is a click and
    // not the start of a selection rectangle.
    release(0.3, 300, 200);
    pressOn(doc, 300, 200);
    EXPECT_FALSE(pointEditingPathOfP(finalModel())->isEdited());
    EXPECT_EQ(kes_navigators::namesOf(rootOf(finalModel(), "Home")->layer()->orderedSelectedSublayers()), QStringList{"P"});
    EXPECT_TRUE(undoTitles().isEmpty());
}
