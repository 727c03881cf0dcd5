// Drawing a path point by point: appending, connecting, new contours and the
// finish marker, through the real processor.

#include "../KesCommandsTestSupport.h"
#include "KesPathNavigatorFixtures.h"

#include "commands/paths/KesAction_BezierAddContour.h"
#include "commands/paths/KesAction_BezierAppendControlPoint.h"
#include "commands/paths/KesAction_BezierFinishExtending.h"
#include "editor/KesGizmoUtilities.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierFinishExtending.h"
#include "platform/core/NSCollections.h"
#include "styles/KesFill.h"

#include <cmath>

using namespace kes_commands_test;
using kes_path_navigators::bezier;
using kes_path_navigators::contour;
using kes_path_navigators::pathOf;
using kes_path_navigators::pathOfLayer;
using kes_path_navigators::pt;
using kes_path_navigators::selectionsOf;

namespace {

// The scene editor while a path is drawn: the points of the edited path.
class PathDrawingOrigin final : public KesSystemEventOrigin {
public:
    KesSystemEventOriginKind originKind() const override { return KesSystemEventOriginKind_SceneEditor; }
    // Gives an empty list when there is no context, model, edited layer or path in editing. Just
    // the centre of each point is offered, so a hit test finds a point or nothing, never a tangent
    // end or the finish marker.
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
        return gizmos;
    }
};

// Home: the bezier P of the contours, its path edited (and extended when
// told), its fill hidden, and nothing else.
KesModelPtr pathDrawingDocument(const KesPathContourArray &contours, bool extended)
{
    // Each step returns a new model and the next navigates in that one, so the order matters: the
    // path flags come with the layer, the fill is hidden next, and last the parents of P are
    // opened for editing so that gizmosForContext can find P as the deepest edited layer.
    const KesModelPtr plain = model({scene("Home", {bezier("P", pathOf(contours, true, extended))})});
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(ns::num(false), QStringLiteral("fill_isVisible"));
    const KesModelPtr hidden = modelOf(navigatorTo(plain, "Home", "P")->changeAttributes(changes));
    return modelOf(navigatorTo(hidden, "Home", "P")->editAllParentsAndSelectSublayers({}));
}

// The open contour (0, 0) → (100, 0) → (100, 100) drawn from its last point.
KesPathContourPtr pathDrawingOpenEnd() { return contour({pt(0, 0), pt(100, 0), pt(100, 100, KesPathPointSelection_Center)}); }

// Looks P up by name in the given model, so it must be called again after each click to see the
// new path.
KesPathPtr pathDrawingPathOfP(const KesModelPtr &model) { return pathOfLayer(navigatorTo(model, "Home", "P")->layer()); }

class KesPathDrawingTest : public KesCommandTest {
protected:
    // Snap settings of 0 keep points where the pointer is, which the 1e-6 comparisons of the tests
    // rely on. The tool is a parameter because some of these commands depend on it.
    void startDrawing(const KesModelPtr &doc, KesTool tool = KesTool_Select)
    {
        startOn(doc, KesModelSettings::modelSettings()->replacingSnapSettings(0)->replacingTool(tool),
                {&KesActionClassOf<KesAction_BezierFinishExtending>(), &KesActionClassOf<KesAction_BezierAppendControlPoint>(),
                 &KesActionClassOf<KesAction_BezierAddContour>()});
    }
    // A press (hit-tested against the path's points, unless a handle is given) and its release after the drags.
    void click(double x, double y, std::uint64_t modifiers = 0, std::vector<KesPoint2D> drags = {}, KesPointerTargetPtr gizmo = nullptr)
    {
        // The events that follow the press are queued before the press is processed, since nothing
        // later in this method supplies them. Without drags, the first click queues its release at
        // 0.3.
        t += 0.1;
        for (const KesPoint2D &p : drags) drag(t += 0.1, p.x, p.y);
        // The release falls on the last drag's position, or on the press itself when there was no
        // drag, so it adds no movement of its own.
        release(t += 0.1, drags.empty() ? x : drags.back().x, drags.empty() ? y : drags.back().y);
        auto press = KesSystemEvent::eventWithType(KesSystemEventType_PointerDown, drawing, transformer);
        press->setPointerPosition({x, y, 0});
        press->setModifierKeysPressed(modifiers);
        press->setPointerPressCount(1);
        // The context is read anew at each click, so the hit test sees the points that earlier
        // clicks added.
        const auto context = std::dynamic_pointer_cast<const KesContext>(bridge->current);
        // A handle passed in skips the hit test. The finish marker needs this, as the origin lists
        // point centres alone.
        if (!gizmo) gizmo = KesGizmoUtilities::gizmoAtPoint({x, y, 0}, drawing->gizmosForContext(context.get()), transformer.get(), context.get());
        press->setGizmo(gizmo);
        process(streamOf(press));
    }

    // Keeps growing across the clicks of a test, so the events of a later click come after those
    // of an earlier one. SetUp of the base fixture does not touch it, so it grows across the rows
    // of a table too.
    double t = 0.1;
    std::shared_ptr<PathDrawingOrigin> drawing = std::make_shared<PathDrawingOrigin>();
};

} // namespace

// Starts with the three points of the open end, the last one selected, and clicks three times on
// empty canvas. Each round checks the path after one more click, so a failure shows at the click
// that caused it.
TEST_F(KesPathDrawingTest, ClicksBesideTheEndAddSharpPointsEachTheNewEnd)
{
    startDrawing(pathDrawingDocument({pathDrawingOpenEnd()}, true));
    const KesPoint2D clicks[] = {{237, 163}, {281, 219}, {173, 291}};
    std::size_t count = 3;
    for (const KesPoint2D &p : clicks) {
        click(p.x, p.y);
        const KesPathPtr path = pathDrawingPathOfP(finalModel());
        ASSERT_EQ(path->contours().size(), 1u);
        const KesPathPointArray &points = path->contours()[0]->points();
        // The count is raised inside the check: 4, 5 and 6 points after the three clicks.
        ASSERT_EQ(points.size(), ++count);
        EXPECT_NEAR(points.back()->position().x, p.x, 1e-6);
        EXPECT_NEAR(points.back()->position().y, p.y, 1e-6);
        EXPECT_EQ(points.back()->enteringHandle().x, 0);
        EXPECT_EQ(points.back()->exitingHandle().y, 0);
        // The selection is compared as a whole, so the former end must have lost its selection
        // when the new point took it.
        std::vector<std::uint64_t> selected(count, 0);
        selected.back() = KesPathPointSelection_Center;
        EXPECT_EQ(selectionsOf(path), selected);
        // The path has to stay in extension, or the next click of the loop would have no end to
        // append to.
        EXPECT_TRUE(path->isBeingExtended());
    }
    EXPECT_EQ(undoTitles(), (QStringList{"Add Bezier Control Point", "Add Bezier Control Point", "Add Bezier Control Point"}));
    EXPECT_EQ(usageEvents.names, (QStringList{"add_bezier_control_point", "add_bezier_control_point", "add_bezier_control_point"}));
    // No overlay may stay behind once the last release is handled.
    EXPECT_TRUE(finalInterfaces()->empty());
}

TEST_F(KesPathDrawingTest, ADragAfterThePressPullsOutSymmetricTangents)
{
    startDrawing(pathDrawingDocument({pathDrawingOpenEnd()}, true));
    // The last drag decides: (257, 163) less the point (237, 163) is (20, 0) for the exiting
    // handle and (-20, 0) for the entering one. The first drag would have given (13, 7). Handles
    // are offsets from their point, not positions.
    click(237, 163, 0, {{250, 170}, {257, 163}});
    const KesPathPointPtr added = pathDrawingPathOfP(finalModel())->contours()[0]->points().back();
    EXPECT_NEAR(added->position().x, 237, 1e-6);
    EXPECT_NEAR(added->exitingHandle().x, 20, 1e-6);
    EXPECT_NEAR(added->exitingHandle().y, 0, 1e-6);
    EXPECT_NEAR(added->enteringHandle().x, -20, 1e-6);
    EXPECT_NEAR(added->enteringHandle().y, 0, 1e-6);
    // The press and both drags make a single undo step.
    EXPECT_EQ(undoTitles(), QStringList{"Add Bezier Control Point"});

    // Shift held while dragging locks the tangent's direction; without it
    // the tangent follows the pointer exactly.
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        SetUp();
        startDrawing(pathDrawingDocument({pathDrawingOpenEnd()}, true));
        // Shift is set in the input state while the press itself carries no modifiers, so the drag
        // must read the keys held at that moment.
        input->setModifierFlags(shift ? kShift : 0);
        click(237, 163, 0, {{257, 166}});
        const KesPathPointPtr pulled = pathDrawingPathOfP(finalModel())->contours()[0]->points().back();
        EXPECT_NEAR(pulled->position().x, 237, 1e-6);
        EXPECT_NEAR(pulled->position().y, 163, 1e-6);
        // The pointer ends at an offset of (257 - 237, 166 - 163) = (20, 3). With Shift the exact
        // locked tangent is left open; it must merely differ from this offset, while the two
        // handles still mirror each other.
        const bool follows = std::abs(pulled->exitingHandle().x - 20) < 1e-6 && std::abs(pulled->exitingHandle().y - 3) < 1e-6;
        EXPECT_EQ(follows, !shift);
        EXPECT_NEAR(pulled->enteringHandle().x, -pulled->exitingHandle().x, 1e-6);
        EXPECT_NEAR(pulled->enteringHandle().y, -pulled->exitingHandle().y, 1e-6);
        TearDown();
    }
}

// The rows press on different points while the end (100, 100), or the lone point (50, 50), is
// being drawn from. Whether the press connects or appends depends on the point hit being an end of
// its contour.
TEST_F(KesPathDrawingTest, APressOnAnEndPointConnectsAndOnlyClosingShowsTheFill)
{
    struct Case {
        const char *name;
        KesPathContourArray contours;
        KesPoint2D at;
        // Closing adds no point, so 3 stay. Joining puts 3 and 3 points into one contour of 6. A
        // press on a middle point appends a fourth point to the first contour and leaves the other
        // contour alone, so 2 contours remain.
        std::size_t contourCount, firstContourPoints;
        bool closed, extended, fill;
        const char *undo;
    };
    const KesPathContourPtr other = contour({pt(300, 0), pt(300, 50), pt(300, 100)});
    const Case cases[] = {
        {"the first point closes the contour", {pathDrawingOpenEnd()}, {0, 0}, 1, 3, true, false, true, "Connect Control Point"},
        {"another contour's end joins it", {pathDrawingOpenEnd(), other}, {300, 0}, 1, 6, false, false, false, "Connect Control Point"},
        {"another contour's middle point appends", {pathDrawingOpenEnd(), other}, {300, 50}, 2, 4, false, true, false, "Add Bezier Control Point"},
        // A double click with the Bezier tool leaves a contour of one point
        // being drawn: joining it to itself closes nothing.
        {"a one-point contour joined to itself", {contour({pt(50, 50, KesPathPointSelection_Center)})}, {50, 50}, 1, 1, false, false, false,
         "Connect Control Point"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startDrawing(pathDrawingDocument(c.contours, true));
        click(c.at.x, c.at.y);
        const KesPathPtr path = pathDrawingPathOfP(finalModel());
        ASSERT_EQ(path->contours().size(), c.contourCount);
        EXPECT_EQ(path->contours()[0]->points().size(), c.firstContourPoints);
        EXPECT_EQ(path->contours()[0]->isClosed(), c.closed);
        EXPECT_EQ(path->isBeingExtended(), c.extended);
        // The document hides the fill at the start, so a visible fill here can come only from the
        // connecting press.
        const KesLayerPtr layer = navigatorTo(finalModel(), "Home", "P")->layer();
        ASSERT_TRUE(layer->fill());
        EXPECT_EQ(layer->fill()->isVisible(), c.fill);
        EXPECT_EQ(undoTitles(), QStringList{c.undo});
        TearDown();
    }
}

TEST_F(KesPathDrawingTest, TheBezierToolOrOptionStartsANewContourAndReturnsToSelect)
{
    struct Case {
        const char *name;
        KesTool tool;
        std::uint64_t modifiers;
        bool adds;
    };
    const Case cases[] = {
        {"the Bezier tool", KesTool_Bezier, 0, true},
        {"Option with the Select tool", KesTool_Select, kOption, true},
        {"a plain Select click", KesTool_Select, 0, false},
    };
    // The path is in editing but not being extended, and no point is selected, so a click has no
    // end to append to. The model is built once, outside the loop, so the row that adds nothing
    // can compare its result with it.
    const KesModelPtr doc = pathDrawingDocument({contour({pt(0, 0), pt(100, 0), pt(100, 100)})}, false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startDrawing(doc, c.tool);
        click(237, 163, c.modifiers);
        const KesPathPtr path = pathDrawingPathOfP(finalModel());
        if (!c.adds) {
            EXPECT_EQ(finalModel(), doc);
            EXPECT_TRUE(undoTitles().isEmpty());
            // The continue skips the end of the loop, so this row needs its own TearDown.
            TearDown();
            continue;
        }
        ASSERT_EQ(path->contours().size(), 2u);
        ASSERT_EQ(path->contours()[1]->points().size(), 1u);
        EXPECT_NEAR(path->contours()[1]->points()[0]->position().x, 237, 1e-6);
        // The selections are listed contour after contour: three points of the old contour, then
        // the single new one, which is the only point selected.
        EXPECT_EQ(selectionsOf(path), (std::vector<std::uint64_t>{0, 0, 0, KesPathPointSelection_Center}));
        EXPECT_TRUE(path->isBeingExtended());
        // The Bezier tool has to give way to Select after one new contour. In the Option row the
        // tool was Select already and must stay so.
        EXPECT_EQ(bridge->current->settings()->tool(), KesTool_Select);
        EXPECT_EQ(undoTitles(), QStringList{"Create New Contour in Bezier"});
        EXPECT_EQ(usageEvents.names, QStringList{"create_new_contour_in_bezier"});
        // Later clicks keep drawing the new contour.
        click(281, 219);
        // The second click lands in contour 1, which shows that the new contour is the one being
        // extended, now under the Select tool.
        EXPECT_EQ(pathDrawingPathOfP(finalModel())->contours()[1]->points().size(), 2u);
        TearDown();
    }
}

TEST_F(KesPathDrawingTest, TheFinishMarkerTakesAPressOnlyWithTheSelectTool)
{
    const KesModelPtr doc = pathDrawingDocument({pathDrawingOpenEnd()}, true);
    // The marker belongs to contour 0 and point 2, the last point of the open end. It is built
    // from the navigator of doc, the model each round starts with.
    const auto marker = KesGizmo_BezierFinishExtending::gizmoWithPathNavigator(navigatorTo(doc, "Home", "P")->navigatorToPath(), 0, 2);
    for (const KesTool tool : {KesTool_Select, KesTool_Bezier}) {
        SCOPED_TRACE(tool);
        SetUp();
        // With no other command listed, a press that the finish command declines changes nothing,
        // so the Bezier round tests the refusal alone.
        startOn(doc, KesModelSettings::modelSettings()->replacingTool(tool), {&KesActionClassOf<KesAction_BezierFinishExtending>()});
        click(100, 100, 0, {}, marker);
        EXPECT_EQ(pathDrawingPathOfP(finalModel())->isBeingExtended(), tool != KesTool_Select);
        EXPECT_EQ(usageEvents.names, tool == KesTool_Select ? QStringList{"bezier_finish_extending"} : QStringList{});
        // Leaving extension is not undoable: it sends a usage event but adds no version, so this
        // holds for both tools.
        EXPECT_TRUE(bridge->versions.empty());
        TearDown();
    }
}
