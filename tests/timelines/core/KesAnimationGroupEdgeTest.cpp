// The animation group edges: retiming intervals and dragged copies, edge and
// hit rectangles, the glow with its bracket and mask, the fades, the cursor,
// equality and equivalents.
#include "KesTimelineFixtures.h"
#include "KesTimelinesFixtures.h"
#include "artwork/KesArtSheetEditor.h"
#include "editor/KesEditorPalette.h"
#include "platform/ui/KesCursor.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"

#include <gtest/gtest.h>

using namespace kes_timelines_test;
using kes_test_document::scene;
using kes_timeline::keys;
using kes_timeline::with;
using Edge = KesGizmo_TimelineAnimationGroupEdge;

namespace {

// "Panel" keyframed from 1 s to 3 s; "Picked" the same with its start edge selected.
KesModelPtr edgesModel()
{
    // Both layers use key times 1 and 3 with opacities 0 and 1. The default interval in edgeOf
    // repeats these times by hand, so the two must be changed together.
    return kes_test_document::model({scene("Intro", {with(rect("Panel"), "opacity", keys({1, 3}, {0, 1})),
                                                     kes_timeline::row(with(rect("Picked"), "opacity", keys({1, 3}, {0, 1})), 1)})});
}

// The group of the scene itself, not of one layer in it. The tests below expect a different
// height, corner radius and recycling key for it than for a layer's group.
KesAnimationGroupNavigatorPtr sceneGroup(const KesModelPtr &model) { return kes_timeline::sceneNavigator(model, "Intro")->navigatorToAnimationGroup(); }

// Edge 0 is the start and 1 the end. The interval is handed over as given and not read from the
// navigator's keyframes, so a test can ask for a zero, narrow or unrelated interval on the same
// group. The defaults match the "Panel" and "Picked" keyframes.
KesGizmo_TimelineAnimationGroupEdgePtr edgeOf(const KesAnimationGroupNavigatorPtr &navigator, long edge, KesTimelinePosition span = {3, 0},
                                              KesTimeInterval interval = {1, 3})
{
    // The 0 after the interval is the build kind, the place where the equality test passes
    // KesBuildKind_BuildIn. The position {1, 2} is the same for every edge made here, so it never
    // causes a difference between two of them.
    return Edge::gizmoWithAnimationGroupNavigator(navigator, interval, 0, edge, {1, 2}, span);
}

// Gives null when the object is not an edge, so an ASSERT_TRUE on the result checks the type as
// well as the presence of a gizmo.
std::shared_ptr<const Edge> asEdge(const KesInterfacePtr &interface) { return std::dynamic_pointer_cast<const Edge>(interface); }

class KesAnimationGroupEdgeTest : public TimelineHandles {};

TEST_F(KesAnimationGroupEdgeTest, RetimingIntervalsAndDraggedCopies)
{
    const KesModelPtr model = edgesModel();
    const auto start = edgeOf(layerGroupOf(model, "Intro", "Panel"), 0), end = edgeOf(layerGroupOf(model, "Intro", "Panel"), 1);
    EXPECT_EQ(start->time(), 1);
    EXPECT_EQ(end->time(), 3);
    // The two ways to move an edge have different limits. Changing the time stops one frame of
    // 1/60 s short of the other edge, while a dragged copy may reach it: the start at 1 s, offset
    // by 3, would land on 4 but stops at 3 and gives {3, 3}.
    const struct {
        const char *name;
        KesGizmo_TimelineAnimationGroupEdgePtr edge;
        // An absolute time in seconds, whereas the offset below is relative to the edge's present
        // time: for the end at 3 s, time 4 and offset 1 mean the same move.
        double time;
        KesTimeInterval changed;
        double offset;
        KesTimeInterval dragged;
    } cases[] = {
        {"start moved left", start, 0.5, {0.5, 3}, -0.5, {0.5, 3}},
        {"start moved past the end", start, 4, {3 - 1.0 / 60, 3}, 3, {3, 3}},
        {"end moved right", end, 4, {1, 4}, 1, {1, 4}},
        {"end moved past the start", end, 0, {1, 1 + 1.0 / 60}, -5, {1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesTimeInterval changed = c.edge->timeIntervalByChangingTime(c.time);
        EXPECT_DOUBLE_EQ(changed.min, c.changed.min);
        EXPECT_DOUBLE_EQ(changed.max, c.changed.max);
        const auto dragged = asEdge(c.edge->highlightedGizmoByOffsetingTime(c.offset));
        // Must be an ASSERT, as the lines after it dereference the copy.
        ASSERT_TRUE(dragged);
        EXPECT_DOUBLE_EQ(dragged->timeInterval().min, c.dragged.min);
        EXPECT_DOUBLE_EQ(dragged->timeInterval().max, c.dragged.max);
        EXPECT_TRUE(dragged->isHighlighted());
        EXPECT_FALSE(dragged->isAligned());
        // The copy points back to the very edge it was made from, so this compares addresses and
        // not just equality.
        EXPECT_EQ(dragged->substitutedGizmo().get(), c.edge.get());
        // The copy's interval differs from the original's in these cases, yet the two count as
        // equal for recycling. That lets a drag keep using the layer already on screen.
        EXPECT_TRUE(dragged->isEqualForLayerRecyclation(c.edge.get()));
    }
    // Aligning implies highlighting, but not the reverse: the dragged copies above are highlighted
    // and not aligned. The interval stays as it was.
    const auto aligned = asEdge(end->alignedGizmo());
    EXPECT_TRUE(aligned->isAligned());
    EXPECT_TRUE(aligned->isHighlighted());
    EXPECT_EQ(aligned->timeInterval().max, 3);
    // The hover copy is made without a context or a transformer, so it can depend only on the edge
    // itself.
    const auto hover = end->hoverFeedbackGizmosWithExistingGizmos({}, {}, nullptr, nullptr);
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_TRUE(asEdge(hover[0])->isHighlighted());
    EXPECT_EQ(asEdge(hover[0])->timeInterval().max, 3);
    EXPECT_EQ(end->cursorInContext(nullptr, nullptr), KesCursor::resizeLeftRightCursor());
}

TEST_F(KesAnimationGroupEdgeTest, EdgeAndHitRectangles)
{
    const KesModelPtr model = edgesModel();
    const KesContextPtr context = contextFor(model);
    // With focus 0 and zoom 100, view x is 100 times the time, so 1 s lies at x 100 and 3 s at x
    // 300.
    const KesTimelineTransformer view(0, 100);
    // The box: x 100 to 300, from view y 66, three rows (57) high.
    const struct {
        const char *name;
        KesAnimationGroupNavigatorPtr group;
        long edge;
        KesTimelinePosition span;
        // The edge rectangle lies wholly outside the box, while the hit rectangle is the same one
        // shifted by 5 to straddle the boundary. For the start at x 100 that is 90 to 100 against
        // 95 to 105; for the end at x 300, 300 to 310 against 295 to 305.
        cg::Rect rect, hit;
    } cases[] = {
        {"layer start", layerGroupOf(model, "Intro", "Panel"), 0, {3, 0}, {90, 66, 10, 59}, {95, 66, 10, 59}},
        {"layer end", layerGroupOf(model, "Intro", "Panel"), 1, {3, 0}, {300, 66, 10, 59}, {295, 66, 10, 59}},
        {"scene start", sceneGroup(model), 0, {3, 0}, {90, 66, 10, 56}, {95, 66, 10, 56}},
        {"collapsed layer end", layerGroupOf(model, "Intro", "Panel"), 1, {1, 0}, {300, 66, 10, 17}, {295, 66, 10, 17}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto edge = edgeOf(c.group, c.edge, c.span);
        EXPECT_EQ(edge->viewRectangleForSpan(c.span, &view), c.rect);
        // This call takes no span and relies on the one given at creation, which is why the case's
        // span also goes into edgeOf above.
        EXPECT_EQ(edge->viewHitRectangleWithTransformer(&view), c.hit);
        // 5 into the box and 5 out of it.
        const double boundary = c.edge == 0 ? 100 : 300;
        // The offsets stay 0.1 clear of the limit, so the test does not fix what happens at
        // exactly 5. The y of 70 used below lies inside even the collapsed case, which runs from
        // 66 to 83.
        for (const auto &[dx, hit] : {std::pair{-4.9, true}, std::pair{4.9, true}, std::pair{-5.1, false}, std::pair{5.1, false}}) {
            SCOPED_TRACE(dx);
            // containsPoint expects model coordinates, so the view point has to be converted back
            // through the same transformer first.
            EXPECT_EQ(edge->containsPoint(view.modelPointForViewPoint({boundary + dx, 70, 0}), context.get(), &view), hit);
        }
    }
    // A group of zero duration has edges that cannot be hit.
    const auto zero = edgeOf(layerGroupOf(model, "Intro", "Panel"), 0, {3, 0}, {2, 2});
    // The time 2 s lies at x 200, so the point is right on the edge and only the empty interval
    // makes it miss.
    EXPECT_FALSE(zero->containsPoint(view.modelPointForViewPoint({200, 70, 0}), context.get(), &view));
    // The width is the duration times the zoom: (3 - 1) × 100.
    EXPECT_DOUBLE_EQ(edgeOf(layerGroupOf(model, "Intro", "Panel"), 0)->viewTimeIntervalWidthWithTransformer(&view), 200);
}

TEST_F(KesAnimationGroupEdgeTest, GradientFollowsTheEaseOutCurve)
{
    const KesArtColorPtr from = KesArtColor::colorWithRGBA(1, 0, 0, 0.5), to = KesArtColor::colorWithRGBA(1, 0, 0, 0);
    const std::vector<cg::Color> colors = Edge::gradientColorsFrom(from, to, 10);
    ASSERT_EQ(colors.size(), 10u);
    const ca::MediaTimingFunction easeOut = ca::MediaTimingFunction::easeOut();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Ten colours span nine steps, hence the division by 9: the first sits at phase 0 with the
        // full alpha of 0.5 and the last at phase 1 with alpha 0.
        EXPECT_NEAR(colors[i].alpha, 0.5 * (1 - easeOut.valueAtPhase(i / 9.0)), 1e-9);
    }
    EXPECT_NEAR(colors.front().alpha, 0.5, 1e-9);
    EXPECT_NEAR(colors.back().alpha, 0, 1e-9);
}

TEST_F(KesAnimationGroupEdgeTest, GlowBracketAndMask)
{
    const KesModelPtr model = edgesModel();
    const KesContextPtr context = contextFor(model);
    KesTimelineTransformer view(0, 100);
    view.setContentsScale(2);
    // The plain edge draws nothing.
    EXPECT_EQ(edgeOf(layerGroupOf(model, "Intro", "Panel"), 0)->layerInContext(context.get(), &view, nullptr), nullptr);

    const KesArtColorPtr selection = KesArtSheetEditor::selectionColor(), guide = KesArtSheetEditor::guideColor();
    // Hovered copies take the selection colour and aligned ones the guide colour. The strength is
    // the alpha at the boundary, raised from 0.3 to 0.5 by the selection bit. A start glow begins
    // at its boundary, x 100; an end glow is 20 wide and overlaps its boundary by 1, so it begins
    // at 300 - 20 + 1 = 281.
    const struct {
        const char *name;
        KesInterfacePtr copy;
        KesArtColorPtr base;
        double strength, x, radius;
        // The bracket hangs from the boundary side of the glow: top left for a start, top right
        // for an end, where x 20 is the glow's full width.
        cg::Point bracketPosition, bracketAnchor;
    } cases[] = {
        {"hovered start", edgeOf(layerGroupOf(model, "Intro", "Panel"), 0)->highlightedGizmo(), selection, 0.3, 100, 3, {0, 0}, {0, 0}},
        {"hovered start of a group with a selection bit", edgeOf(layerGroupOf(model, "Intro", "Picked"), 0)->highlightedGizmo(), selection, 0.5, 100, 3, {0, 0}, {0, 0}},
        {"aligned end", edgeOf(layerGroupOf(model, "Intro", "Panel"), 1)->alignedGizmo(), guide, 0.3, 300 - 20 + 1, 3, {20, 0}, {1, 0}},
        {"hovered scene end", edgeOf(sceneGroup(model), 1)->highlightedGizmo(), selection, 0.3, 281, 7.5, {20, 0}, {1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto edge = asEdge(c.copy);
        ca::LayerRef layer;
        ca::TransactionRun(false, [&] { layer = edge->layerInContext(context.get(), &view, nullptr); });
        auto glow = std::dynamic_pointer_cast<ca::GradientLayer>(layer);
        ASSERT_TRUE(glow);
        // Only the height is taken from this rectangle. It lies outside the box and is 10 wide,
        // while the glow lies inside and is 20 wide.
        const cg::Rect R = edge->viewRectangleForSpan(edge->span(), &view);
        EXPECT_EQ(glow->position(), cg::Point(c.x, 66));
        EXPECT_EQ(glow->bounds(), cg::Rect(0, 0, 20, R.size.height));
        EXPECT_EQ(glow->cornerRadius(), c.radius);
        EXPECT_EQ(glow->zPosition(), 466);
        EXPECT_FALSE(glow->masksToBounds());
        // The expected colours come from the same function the gradient test checks against the
        // curve, so this line tests only the base colour and the two alphas.
        EXPECT_TRUE(sameColors(glow->colors(), Edge::gradientColorsFrom(c.base->withAlpha(c.strength), c.base->withAlpha(0), 10)));
        // The gradient starts at the boundary, so the glow is strongest there and fades towards
        // the middle of the group.
        EXPECT_EQ(glow->startPoint(), edge->edge() == 0 ? cg::Point(0, 0) : cg::Point(1, 0));
        auto bracket = std::dynamic_pointer_cast<ca::GradientLayer>(glow->sublayerAtIndex(0));
        ASSERT_TRUE(bracket);
        EXPECT_EQ(bracket->position(), c.bracketPosition);
        EXPECT_EQ(bracket->anchorPoint(), c.bracketAnchor);
        ASSERT_EQ(bracket->colors().size(), 2u);
        EXPECT_TRUE(sameColor(bracket->colors()[1], KesEditorPalette::colorOfArtwork(c.base)));
        ASSERT_EQ(bracket->locations().size(), 2u);
        // The first stop sits one corner radius short of the far end, as a fraction of the width
        // of 20: 1 - 3 / 20 = 0.85 for a layer and 1 - 7.5 / 20 = 0.625 for the scene.
        EXPECT_DOUBLE_EQ(bracket->locations()[0], 1 - c.radius / 20);
        const ca::LayerRef mask = bracket->mask();
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->borderWidth(), 1);
        EXPECT_EQ(mask->cornerRadius(), c.radius);
        EXPECT_EQ(mask->bounds(), glow->bounds());
        // Recycled, it reuses its bracket and mask.
        EXPECT_EQ(edge->layerInContext(context.get(), &view, glow), glow);
        // A count of one shows that the second pass did not stack another bracket on the first.
        EXPECT_EQ(glow->sublayerCount(), 1u);
        EXPECT_EQ(glow->sublayerAtIndex(0), bracket);
        EXPECT_EQ(bracket->mask(), mask);
    }

    // A group narrower than 20 points gets a glow as wide as the group, rounded.
    const auto narrow = asEdge(edgeOf(layerGroupOf(model, "Intro", "Panel"), 0, {3, 0}, {1, 1.126})->highlightedGizmo());
    ca::LayerRef narrowLayer = narrow->layerInContext(context.get(), &view, nullptr);
    EXPECT_EQ(narrowLayer->bounds().size.width, 13);

    // Fading in and out over 0.2 s, ease-out.
    const auto hovered = asEdge(edgeOf(layerGroupOf(model, "Intro", "Panel"), 0)->highlightedGizmo());
    ca::LayerRef layer = hovered->layerInContext(context.get(), &view, nullptr);
    hovered->addBuildInAnimationToLayer(layer, context.get(), &view);
    const ca::Animation *fade = layer->animationForKey(QStringLiteral("opacity"));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->duration, 0.2);
    EXPECT_EQ(fade->numericFromValue(), 0);
    EXPECT_EQ(fade->numericToValue(), 1);
    EXPECT_EQ(fade->timingFunction, ca::MediaTimingFunction::easeOut());
    hovered->addBuildOutAnimationToLayer(layer, context.get(), &view);
    // Building out stores its animation under the same key as building in, so the pointer has to
    // be fetched again. The earlier one may no longer refer to a live animation.
    fade = layer->animationForKey(QStringLiteral("opacity"));
    EXPECT_EQ(fade->numericFromValue(), 1);
    EXPECT_EQ(fade->numericToValue(), 0);
}

TEST_F(KesAnimationGroupEdgeTest, EqualityAndEquivalents)
{
    const KesModelPtr model = edgesModel();
    const auto start = edgeOf(layerGroupOf(model, "Intro", "Panel"), 0), end = edgeOf(layerGroupOf(model, "Intro", "Panel"), 1);
    // This edge and the two after it each differ from start in one thing only: the edge number,
    // the group, then the build kind. Each alone is enough to make them unequal.
    EXPECT_FALSE(start->isEqualForGizmoSubstitution(end.get()));
    EXPECT_FALSE(start->isEqualForGizmoSubstitution(edgeOf(layerGroupOf(model, "Intro", "Picked"), 0).get()));
    EXPECT_FALSE(start->isEqualForGizmoSubstitution(
        Edge::gizmoWithAnimationGroupNavigator(layerGroupOf(model, "Intro", "Panel"), {1, 3}, KesBuildKind_BuildIn, 0, {1, 2}, {3, 0}).get()));
    // Interval and span are not part of the identity, so an edge that was moved or resized still
    // matches its former self. Since the two are equal, their hashes must agree as well.
    const auto elsewhere = edgeOf(layerGroupOf(model, "Intro", "Panel"), 0, {1, 0}, {0, 9});
    EXPECT_TRUE(start->isEqualForGizmoSubstitution(elsewhere.get()));
    EXPECT_EQ(start->hashForGizmoSubstitution(), elsewhere->hashForGizmoSubstitution());
    EXPECT_TRUE(start->isLayerAnimationGroup());
    EXPECT_FALSE(edgeOf(sceneGroup(model), 0)->isLayerAnimationGroup());
    EXPECT_EQ(edgeOf(sceneGroup(model), 0)->layerRecyclationEqualityKey(), QStringLiteral("Intro"));

    EXPECT_TRUE(start->isValidForModel(model.get()));
    // Collapsing the layer changes the rows its group covers, so the span {3, 0} stored in the
    // edge no longer fits the model and the edge stops being valid.
    const KesModelPtr collapsed = modelOf(layerGroupOf(model, "Intro", "Panel")->toggleIsExpanded());
    EXPECT_FALSE(start->isValidForModel(collapsed.get()));
    // The carried edge starts from the aligned copy, not from start, to show that the aligned
    // state survives the move to another model while the edge is brought up to date.
    const auto carried = asEdge(start->alignedGizmo())->equivalentInterfaceForModel(collapsed.get());
    ASSERT_TRUE(asEdge(carried));
    EXPECT_TRUE(asEdge(carried)->isAligned());
    EXPECT_TRUE(asEdge(carried)->isValidForModel(collapsed.get()));
    EXPECT_TRUE(asEdge(carried)->isEqualForLayerRecyclation(start.get()));
    const KesModelPtr withoutPanel =
        modelOf(kes_timeline::sceneNavigator(model, "Intro")->navigatorToRootLayer()->removeSublayers({layerNamed(model, "Panel")}));
    // With its layer removed there is nothing left for the edge to belong to, so callers must
    // expect a null result.
    EXPECT_EQ(start->equivalentInterfaceForModel(withoutPanel.get()), nullptr);
}

} // namespace
