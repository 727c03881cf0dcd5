/*
 * Pins down the resize handles of a selection: their order, hit areas, hover feedback, layers,
 * animations and the states that hide them. Most tests take one handle of a fixed rectangle by its
 * rect point and ask it about points given in view space, converted back to model space first.
 * Corners are drawn as knobs with contents and edges as stroked lines, and the two kinds also
 * differ in how they hit and animate. The animation test runs on a controlled clock and reuses one
 * layer across several steps, so its order matters.
 */
#include "handles/KesGizmo_LayerResize.h"

#include "KesHandlesFixtures.h"
#include "editor/KesInterface_Requests.h"
#include "model/KesModelSettings.h"

#include <gtest/gtest.h>

using namespace kes_handles_test;

namespace {

// One rectangle 20 × 40 at (100, 100) in scene "S".
struct ResizeDocument {
    KesModelPtr model = kes_test_document::model({kes_test_document::scene("S", {rect("R", 100, 100, 20, 40)})});
    // Members are initialised in the order they are declared, so the model must stay above the
    // context and the navigator, which are both built from it.
    KesContextPtr context = contextFor(model);
    KesLayerNavigatorPtr navigator = navigatorTo(model, "S", "R");
};

// The parts of a rect point run from -1 to 1: {-1, -1} is the top-left corner, {1, 1} the
// bottom-right, and a 0 marks the middle of an edge, as in {0, -1} for the top.
KesGizmo_LayerResizePtr handleAt(const ResizeDocument &doc, KesRectPoint p)
{
    return KesGizmo_LayerResize_Single::gizmoWithSelectedLayerNavigator(doc.navigator, p);
}

// The model point under a view point.
KesPoint3D modelAt(const KesTestTransformer &t, double x, double y) { return t.modelPointForViewPoint({x, y, 0}); }

} // namespace

TEST(KesGizmo_LayerResize, TheEightComeCornersFirst)
{
    ResizeDocument doc;
    QStringList names;
    for (const auto &gizmo : KesGizmo_LayerResize_Single::gizmosForAllRectPointsOfSelectedLayerNavigator(doc.navigator))
        names << NSStringFromKesRectPoint(gizmo->rectPoint());
    EXPECT_EQ(names, (QStringList{"TopLeft", "TopRight", "BottomLeft", "BottomRight", "Top", "Left", "Right", "Bottom"}));
    // Only the count is checked for the multiple variant; the rectangle's navigator stands in as
    // the parent.
    EXPECT_EQ(KesGizmo_LayerResize_Multiple::gizmosForAllRectPointsOfEditedParentNavigator(doc.navigator).size(), 8u);
}

TEST(KesGizmo_LayerResize, HitsInViewPointsAtEveryZoom)
{
    ResizeDocument doc;
    const auto corner = handleAt(doc, {-1, -1});
    const auto left = handleAt(doc, {-1, 0});
    for (double zoom : {0.5, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        const KesTestTransformer t(zoom, {7, -3});
        // The top-left corner serves as the origin for all the offsets below, including those for
        // the left edge. At zoom 0.5 its x is 100 * 0.5 + 7 = 57.
        const KesPoint2D c = corner->positionInViewSpaceInContext(*doc.context, &t);
        EXPECT_NEAR(c.x, 100 * zoom + 7, 1e-9);
        struct Case {
            const KesGizmo_LayerResize *handle;
            double dx, dy;
            bool hits;
        };
        // Corners and edges treat the limit of 5 differently. A corner needs a distance below 5,
        // so (3, 4) misses and (2.9, 3.9), about 4.86 away, hits. The left edge still hits at
        // exactly 5. Its middle is 20 model units below the corner, hence 20 * zoom in view
        // points.
        const Case cases[] = {
            {corner.get(), -5.0, 0, false}, {corner.get(), -4.99, 0, true}, {corner.get(), 3, 4, false}, {corner.get(), 2.9, 3.9, true},
            {left.get(), -5.0, 20 * zoom, true} /* the left edge's middle */, {left.get(), -5.01, 20 * zoom, false},
        };
        for (const Case &k : cases) {
            EXPECT_EQ(k.handle->containsPoint(modelAt(t, c.x + k.dx, c.y + k.dy), doc.context.get(), &t), k.hits)
                << NSStringFromKesRectPoint(k.handle->rectPoint()).toStdString() << " " << k.dx << "," << k.dy;
        }
    }
}

TEST(KesGizmo_LayerResize, AnEdgeLeavesTheInnerPartToMoving)
{
    ResizeDocument doc;
    const KesTestTransformer t(1);
    const auto left = handleAt(doc, {-1, 0});
    // 3 points inside the left edge near its middle lies in the inner 80 % (2 points of inset).
    EXPECT_FALSE(left->containsPoint(modelAt(t, 103, 121), doc.context.get(), &t));
    // Outside the rectangle only the distance to the edge counts, here 3.
    EXPECT_TRUE(left->containsPoint(modelAt(t, 97, 121), doc.context.get(), &t));
    // The inner part starts at x = 102, a tenth of the width of 20 in from the edge, so 101.5
    // still belongs to the handle.
    EXPECT_TRUE(left->containsPoint(modelAt(t, 101.5, 121), doc.context.get(), &t));
}

TEST(KesGizmo_LayerResize, AFlatSelectionHasNoHandles)
{
    // An empty group has no extent.
    const KesModelPtr model = kes_test_document::model({kes_test_document::scene("S", {kes_test_document::group("R", {})})});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    for (const auto &gizmo : KesGizmo_LayerResize_Single::gizmosForAllRectPointsOfSelectedLayerNavigator(navigatorTo(model, "S", "R"))) {
        EXPECT_EQ(gizmo->layerInContext(context.get(), &t, nullptr), nullptr);
        EXPECT_FALSE(gizmo->containsPoint(modelAt(t, 100, 100), context.get(), &t));
        EXPECT_FALSE(gizmo->containsPoint(modelAt(t, 100, 120), context.get(), &t));
    }
}

TEST(KesGizmo_LayerResize, HoverShowsTheHighlightAndTheCarriedCursor)
{
    ResizeDocument doc;
    const KesTestTransformer t(1);
    const auto right = handleAt(doc, {1, 0});
    // The point is the middle of the right edge: 100 + 20 across and 100 + 40 / 2 down.
    const auto feedback = right->hoverFeedbackGizmosWithExistingGizmos({}, {120, 120, 0}, doc.context.get(), &t);
    ASSERT_EQ(feedback.size(), 2u);
    const auto copy = std::dynamic_pointer_cast<const KesGizmo_LayerResize>(feedback[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isHighlighted());
    // The highlighted copy keeps a link to the very gizmo it replaces, checked here by pointer and
    // on the next line by the substitution comparison.
    EXPECT_EQ(copy->substitutedGizmo().get(), right.get());
    EXPECT_TRUE(copy->isEqualForGizmoSubstitution(right.get()));
    const auto cursor = std::dynamic_pointer_cast<const KesInterface_Cursor>(feedback[1]);
    ASSERT_NE(cursor, nullptr);
    // Taking the sections from index 1 drops the text before the first space, so only the rest of
    // the two descriptions has to match.
    EXPECT_EQ(cursor->description().section(QLatin1Char(' '), 1),
              KesInterface_Cursor::interfaceWithCursorResizeWithAngle(0 - 90)->description().section(QLatin1Char(' '), 1));
}

TEST_F(HandleClock, ResizeLayersSitAndAnimateAsDrawn)
{
    ResizeDocument doc;
    const KesTestTransformer t(1);
    const auto corner = handleAt(doc, {1, 1});
    const auto top = handleAt(doc, {0, -1});
    ca::LayerRef knob, edge;
    ca::TransactionRun(false, [&] {
        knob = corner->layerInContext(doc.context.get(), &t, nullptr);
        edge = top->layerInContext(doc.context.get(), &t, nullptr);
        corner->addBuildInAnimationToLayer(knob, doc.context.get(), &t);
        top->addBuildInAnimationToLayer(edge, doc.context.get(), &t);
    });
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(knob->zPosition(), 475);
    EXPECT_EQ(knob->bounds(), cg::Rect(0, 0, 9, 9));
    // The corner is at (120, 140) at zoom 1, and the half point moves the knob to a pixel centre.
    EXPECT_EQ(knob->position(), cg::Point(120.5, 140.5));
    EXPECT_NE(knob->contents(), nullptr);
    EXPECT_EQ(knob->contentsScale(), 2);
    auto shape = std::dynamic_pointer_cast<ca::ShapeLayer>(edge);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->zPosition(), 400);
    EXPECT_EQ(shape->lineWidth(), 1);
    // A horizontal line has a box of zero height. Being centred on y = 100.5, a stroke of width 1
    // fills the row from 100 to 101 exactly.
    EXPECT_EQ(shape->path()->boundingBox(), cg::Rect(100.5, 100.5, 20, 0));
    EXPECT_TRUE(shape->strokeColor().has_value());

    const auto in = animationsOf(knob);
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].keyPath, QStringLiteral("opacity"));
    EXPECT_EQ(in[1].keyPath, QStringLiteral("transform.scale"));
    for (const auto &a : in) {
        EXPECT_EQ(a.from, ca::AnimationValue(0.0));
        EXPECT_EQ(a.to, ca::AnimationValue(1.0));
        EXPECT_EQ(a.duration, 0.2);
        EXPECT_EQ(a.timing, ca::MediaTimingFunction::easeOut());
    }
    const auto edgeIn = animationsOf(edge);
    ASSERT_EQ(edgeIn.size(), 2u);
    // A knob builds in by scale, an edge by line width, ending at its resting width of 1.
    EXPECT_EQ(edgeIn[1].keyPath, QStringLiteral("lineWidth"));
    EXPECT_EQ(edgeIn[1].to, ca::AnimationValue(1.0));
    // The highlighted edge builds in to 3.
    ca::LayerRef highlighted = ca::ShapeLayer::make();
    std::dynamic_pointer_cast<const KesGizmo_LayerResize>(top->highlightedGizmo())->addBuildInAnimationToLayer(highlighted, doc.context.get(), &t);
    EXPECT_EQ(highlighted->animationForKey(QStringLiteral("lineWidth"))->toValue, ca::AnimationValue(3.0));

    // Hovering the recycled edge animates its width from 1 to 3.
    clock->advance(1);
    const auto hovered = std::dynamic_pointer_cast<const KesGizmo_LayerResize>(top->highlightedGizmo());
    // Passing the edge's old layer must give back that same layer, updated in place. Actions are
    // off in this run, so the width animation found below has to be added by the gizmo itself.
    ca::TransactionRun(false, [&] { EXPECT_EQ(hovered->layerInContext(doc.context.get(), &t, edge), edge); });
    const ca::Animation *widen = edge->animationForKey(QStringLiteral("lineWidth"));
    ASSERT_NE(widen, nullptr);
    EXPECT_EQ(widen->fromValue, ca::AnimationValue(1.0));
    EXPECT_EQ(widen->toValue, ca::AnimationValue(3.0));
    // The layer's own value is already the final one while the animation still runs from 1.
    EXPECT_EQ(shape->lineWidth(), 3);

    // Build-out reverses each.
    knob->removeAllAnimations();
    corner->addBuildOutAnimationToLayer(knob, doc.context.get(), &t);
    EXPECT_EQ(knob->animationForKey(QStringLiteral("transform.scale"))->toValue, ca::AnimationValue(0.0));
    EXPECT_EQ(knob->animationForKey(QStringLiteral("opacity"))->fromValue, ca::AnimationValue(1.0));
}

TEST(KesGizmo_LayerResize, HiddenWhilePlayingOrInAnotherRunLoop)
{
    ResizeDocument doc;
    const auto gizmo = handleAt(doc, {1, 1});
    const KesModelSettingsPtr settings = KesModelSettings::modelSettings();
    EXPECT_FALSE(gizmo->isHiddenInRunloop(0, settings.get()));
    EXPECT_TRUE(gizmo->isHiddenInRunloop(1, settings.get()));
    // The replaced settings are a temporary that lives until the end of the full expression, long
    // enough for the raw pointer passed here.
    EXPECT_TRUE(gizmo->isHiddenInRunloop(0, settings->replacingIsPlaying(true).get()));
}
