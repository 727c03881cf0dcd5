/*
 * Checks the scroll bar and the content frame of a Scroll layer: where they lie, where they are
 * hit, how they draw and how a hover animates them. Each test builds a scene with one Scroll layer
 * from a few numbers, then takes the context and the navigator from that same model, since the
 * gizmo reads both together. Drawing runs inside a transaction, and handing an earlier layer back
 * in reuses it, so that the change between two looks shows up as an animation. The tests on
 * HandleClock move the clock on between draws to let a finished animation drop out before the next
 * is counted.
 */
#include "handles/KesGizmo_LayerScroll.h"

#include "KesHandlesFixtures.h"
#include "KesTestColorNear.h"
#include "KesTestNear.h"
#include "KesTestSupport.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryScrollRect.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace kes_handles_test;
// The content sizes of the axes that scroll (none: that axis does not scroll) and the offset.
struct ScrollNumbers {
    // An empty size is not the same as zero: {200, {}, 50} is content 200 wide, scrolled by 50,
    // with no vertical scrolling. The brace order is width, height, offsetX, offsetY, so a
    // vertical case has to spell out a 0 for offsetX, as {{}, 400, 0, 100} does.
    std::optional<double> width, height;
    double offsetX = 0, offsetY = 0;
};

namespace {

// A 100 × 100 Scroll layer at (100, 100) with the content size and offset given.
KesModelPtr scrollModel(const ScrollNumbers &n)
{
    // A new Scroll layer scrolls vertically; the geometry says which axes scroll.
    const auto number = [](double value) { return KesNumber::numberWithValue(value); };
    const KesLayerPtr plain = kes_test_document::layer(KesLayerKind_Scroll, "Scroll")->replacingGeometry(
        KesGeometryFactories::geometryScrollRect(number(100), number(100), number(100), number(100), n.width.has_value(), n.height.has_value()));
    auto changes = ns::MutableDictionary::dictionary();
    // Size and offset of an axis are written together, so an offset given for an axis without a
    // size is dropped and has no effect on the model.
    if (n.width) {
        changes->setObject(number(*n.width), QStringLiteral("scrollWidth"));
        changes->setObject(number(n.offsetX), QStringLiteral("scrollOffsetX"));
    }
    if (n.height) {
        changes->setObject(number(*n.height), QStringLiteral("scrollHeight"));
        changes->setObject(number(n.offsetY), QStringLiteral("scrollOffsetY"));
    }
    return kes_test_document::model({kes_test_document::scene("S", {plain->changingAttributes(changes)})});
}

} // namespace

TEST(KesGizmo_LayerScroll, TheKnobShowsTheVisibleShareAtTheClampedFraction)
{
    // The knob is measured from the layer's own origin, not in scene coordinates, and the zoom of
    // 2 used below does not enter into it. It is not compared when valid is false.
    struct Case {
        const char *name;
        ScrollNumbers numbers;
        bool horizontal;
        bool valid;
        cg::Rect knob;
    };
    // The expected length is the visible share of the 100-point side less 4 at each end: 100 · 100
    // / 200 − 8 = 42. The start is 4 plus the scrolled share: offset 50 gives 4 + 100 · 50 / 200 =
    // 29. Offset 500 is held to 200 − 100 = 100, hence 54, and −80 to 0, hence 4. The vertical
    // case has 100 · 100 / 400 − 8 = 17 and starts at 4 + 25 = 29.
    const Case cases[] = {
        {"equal sizes: a full-length knob", {100, {}}, true, true, cg::Rect(4, 89, 92, 7)},
        {"half scrolled", {200, {}, 50}, true, true, cg::Rect(29, 89, 42, 7)},
        {"beyond the range: at the end", {200, {}, 500}, true, true, cg::Rect(54, 89, 42, 7)},
        {"before the start", {200, {}, -80}, true, true, cg::Rect(4, 89, 42, 7)},
        {"vertical, a quarter", {{}, 400, 0, 100}, false, true, cg::Rect(89, 29, 7, 17)},
        {"smaller content", {80, {}}, true, false, cg::Rect(0, 0, 0, 0)},
    };
    const KesTestTransformer t(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesModelPtr model = scrollModel(c.numbers);
        const KesContextPtr context = contextFor(model);
        const auto bar = KesGizmo_LayerScroll::gizmoWithLayerNavigator(navigatorTo(model, "S", "Scroll"), c.horizontal);
        EXPECT_EQ(bar->isValidInContext(*context), c.valid);
        if (c.valid) {
            EXPECT_TRUE(kesNear(bar->scrollBarHitRectInContext(*context), c.knob));
        }
        ca::LayerRef layer;
        // A bar that is not valid gives null here, not an empty layer.
        ca::TransactionRun(false, [&] { layer = bar->layerInContext(context.get(), &t, nullptr); });
        EXPECT_EQ(layer != nullptr, c.valid);
        // Hit inside the knob's view path, not beside it; never when the bar is not valid.
        const cg::Rect view = bar->scrollBarHitPathInContext(*context, &t)->path()->boundingBox();
        // The path is in view points while containsPoint takes model points, so the centre is
        // converted back first. The path is read for the bar that is not valid too, so it must not
        // be null there.
        const KesPoint3D centre = t.modelPointForViewPoint({view.origin.x + view.size.width / 2, view.origin.y + view.size.height / 2, 0});
        EXPECT_EQ(bar->containsPoint(centre, context.get(), &t), c.valid);
        // The middle of the layer, (50, 50) from its origin, is clear of the knobs, which begin at
        // 89 across their axis.
        EXPECT_FALSE(bar->containsPoint({150, 150, 0}, context.get(), &t));
    }
}

TEST_F(HandleClock, KesGizmo_LayerScroll_HoverRaisesTheOpacityLinearly)
{
    const KesModelPtr model = scrollModel({200, {}});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    const auto bar = KesGizmo_LayerScroll::gizmoWithLayerNavigator(navigatorTo(model, "S", "Scroll"), true);
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = bar->layerInContext(context.get(), &t, nullptr); });
    auto shape = std::dynamic_pointer_cast<ca::ShapeLayer>(layer);
    ASSERT_TRUE(shape);
    EXPECT_FLOAT_EQ(layer->opacity(), 0.65f);
    EXPECT_EQ(layer->zPosition(), 400);
    EXPECT_TRUE(kesNearColor(shape->fillColor(), KesGizmo_LayerScroll::color()));
    // The build-in ends at the resting opacity of 0.65 rather than at 1, so the layer does not
    // jump when the animation is over.
    bar->addBuildInAnimationToLayer(layer, context.get(), &t);
    ASSERT_EQ(animationsOf(layer).size(), 1u);
    EXPECT_EQ(animationsOf(layer)[0].from.number(), 0);
    EXPECT_NEAR(animationsOf(layer)[0].to.number(), 0.65, 1e-9);
    EXPECT_EQ(animationsOf(layer)[0].timing, ca::MediaTimingFunction::easeOut());
    // Lets the build-in run out, so that the one animation counted after the next draw is the
    // hover's own.
    clock->advance(1);

    // The hovered copy recycles the layer: 0.65 → 1 over 0.2 s, linear; and back.
    const auto hovered = bar->highlightedGizmo();
    EXPECT_TRUE(hovered->isEqualForLayerRecyclation(bar.get()));
    ca::TransactionRun(false, [&] { hovered->layerInContext(context.get(), &t, layer); });
    ASSERT_EQ(animationsOf(layer).size(), 1u);
    EXPECT_NEAR(animationsOf(layer)[0].from.number(), 0.65, 1e-6);
    EXPECT_EQ(animationsOf(layer)[0].to.number(), 1);
    EXPECT_EQ(animationsOf(layer)[0].duration, 0.2);
    EXPECT_EQ(animationsOf(layer)[0].timing, ca::MediaTimingFunction::linear());
    clock->advance(1);
    ca::TransactionRun(false, [&] { hovered->layerInContext(context.get(), &t, layer); });
    EXPECT_TRUE(animationsOf(layer).empty()); // no change, no animation
    // The plain bar drawn on the layer last used by the hovered copy fades it back. The clock need
    // not move first, because the draw before added no animation.
    ca::TransactionRun(false, [&] { bar->layerInContext(context.get(), &t, layer); });
    ASSERT_EQ(animationsOf(layer).size(), 1u);
    EXPECT_NEAR(animationsOf(layer)[0].to.number(), 0.65, 1e-9);

    // The axis tells the bars apart.
    const auto vertical = KesGizmo_LayerScroll::gizmoWithLayerNavigator(navigatorTo(model, "S", "Scroll"), false);
    // Substitution equality decides whether one gizmo may stand in for another. The highlight does
    // not count, so the hovered copy equals its bar, but the axis does: both bars of one layer can
    // be shown at once and must not replace each other.
    EXPECT_FALSE(vertical->isEqualForGizmoSubstitution(bar.get()));
    EXPECT_NE(vertical->hashForGizmoSubstitution(), bar->hashForGizmoSubstitution());
    EXPECT_TRUE(hovered->isEqualForGizmoSubstitution(bar.get()));

    // Both factories refuse a null navigator at creation, each with a message that names its own
    // class.
    EXPECT_KES_ASSERTION(KesGizmo_LayerScroll::gizmoWithLayerNavigator(nullptr, true), "LayerNavigator shouldn't be nil in KesGizmo_LayerScroll");
    EXPECT_KES_ASSERTION(KesGizmo_LayerScrollContent::gizmoWithLayerNavigator(nullptr),
                         "LayerNavigator shouldn't be nil in KesGizmo_LayerScrollContent");
}

TEST(KesGizmo_LayerScrollContent, CornersOnlyWhenBothAxesScrollEdgesOfTheScrollingAxis)
{
    struct Case {
        const char *name;
        ScrollNumbers numbers;
        KesPoint2D offsetFromTopLeft; // view points from the content's top-left corner
        KesRectPoint expected;
    };
    // NAN marks a miss. It is unequal even to itself, so a miss is tested with KesRectPointIsNull
    // and not by comparing points.
    const KesRectPoint none{NAN, NAN};
    // In a rect point −1 is the left or top side and 0 the middle, so {-1, 0} is the left edge.
    // Outside the content 2.9 view points still hit and 3 do not. With one scrolling axis the
    // corner counts as that axis's edge, as (1, 1) shows, and the other axis's edges do not
    // respond, as (10, 1) shows.
    const Case cases[] = {
        {"both: the corner", {200, 300}, {2, 1}, {-1, -1}},
        {"both: just out of reach", {200, 300}, {-3, 0}, none},
        {"horizontal only: the left edge at its corner", {200, {}}, {1, 1}, {-1, 0}},
        {"horizontal only: not the top edge", {200, {}}, {10, 1}, none},
        {"vertical only: the top edge", {{}, 300}, {10, -2.9}, {0, -1}},
        {"vertical only: not the left edge", {{}, 300}, {-1, 10}, none},
    };
    // The reach is in view points and has to stay the same at each zoom: 3 view points are 12
    // model points at 0.25 and 0.75 at 4. The shift (3, 1) keeps view and model origins apart.
    for (double zoom : {0.25, 1.0, 4.0}) {
        const KesTestTransformer t(zoom, {3, 1});
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(zoom));
            const KesModelPtr model = scrollModel(c.numbers);
            const KesContextPtr context = contextFor(model);
            const auto handle = KesGizmo_LayerScrollContent::gizmoWithLayerNavigator(navigatorTo(model, "S", "Scroll"));
            const KesPoint3D corner = t.viewPointForModelPoint(navigatorTo(model, "S", "Scroll")->scrollContentPointInRootParentSpace({-1, -1}, *context));
            const KesPoint2D pointer{corner.x + c.offsetFromTopLeft.x, corner.y + c.offsetFromTopLeft.y};
            const KesRectPoint found = handle->resizingRectPointForViewPoint(pointer, *context, &t);
            if (KesRectPointIsNull(c.expected)) {
                EXPECT_TRUE(KesRectPointIsNull(found));
            } else {
                EXPECT_TRUE(KesRectPointEqualToRectPoint(found, c.expected)) << found.x << "," << found.y;
            }
            // The resizing query takes view points, while containsPoint and the hover take model
            // points. All three have to agree on what is a hit.
            const KesPoint3D model3 = t.modelPointForViewPoint({pointer.x, pointer.y, 0});
            EXPECT_EQ(handle->containsPoint(model3, context.get(), &t), !KesRectPointIsNull(c.expected));
            const std::vector<KesInterfacePtr> feedback = handle->hoverFeedbackGizmosWithExistingGizmos({}, model3, context.get(), &t);
            EXPECT_EQ(feedback.size(), KesRectPointIsNull(c.expected) ? 0u : 2u);
        }
    }
}

TEST_F(HandleClock, KesGizmo_LayerScrollContent_HatchedUnlessEnteredWithAFadingHighlight)
{
    const KesModelPtr model = scrollModel({200, 300});
    const KesContextPtr context = contextFor(model);
    const KesTestTransformer t(1);
    const auto handle = KesGizmo_LayerScrollContent::gizmoWithLayerNavigator(navigatorTo(model, "S", "Scroll"));
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = handle->layerInContext(context.get(), &t, nullptr); });
    const auto root = std::dynamic_pointer_cast<ca::ShapeLayer>(layer);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->sublayerCount(), 1u);
    ASSERT_TRUE(root->fillPatternImage());
    const double scale = t.contentsScale();
    EXPECT_EQ(root->fillPatternImage()->width(), std::size_t(std::lround(10 * scale))); // 10 × 10 point tiles
    EXPECT_EQ(root->fillPatternImage()->height(), std::size_t(std::lround(10 * scale)));
    EXPECT_FALSE(root->fillColor());
    EXPECT_TRUE(kesNearColor(root->strokeColor(), KesGizmo_LayerScrollContent::color()));
    EXPECT_EQ(root->lineWidth(), 1);
    EXPECT_EQ(root->zPosition(), 400);
    // The highlight is already there at opacity 0, so a hover fades in an existing sublayer.
    EXPECT_EQ(root->sublayerAtIndex(0)->opacity(), 0);
    // The content outline runs around the 200 × 300 content at the layer's origin.
    const cg::Rect outline = root->path()->boundingBox();
    EXPECT_NEAR(outline.size.width, 200, 1);
    EXPECT_NEAR(outline.size.height, 300, 1);
    // The stripes are continuous: the tile's left column meets its right column one row down.
    const QImage &tile = root->fillPatternImage()->qImage();
    int painted = 0;
    // Counts the painted pixels on the diagonal, one per row. In a 10-pixel tile the last is (9,
    // 9), and the next tile's (0, 0) falls at (10, 10), so the stripe runs on without a gap.
    for (int y = 0; y < tile.height(); ++y) painted += tile.pixelColor(y, y).alpha() > 0;
    EXPECT_EQ(painted, tile.height());

    // The hovered corner fades the highlight in (linear, 0.2 s) with a 6-point circle.
    const auto hovered = handle->highlightedGizmoWithRectPoint({1, 1});
    ca::TransactionRun(false, [&] { hovered->layerInContext(context.get(), &t, layer); });
    const auto highlight = std::dynamic_pointer_cast<ca::ShapeLayer>(root->sublayerAtIndex(0));
    ASSERT_EQ(animationsOf(highlight).size(), 1u);
    EXPECT_EQ(animationsOf(highlight)[0].to.number(), 1);
    EXPECT_EQ(animationsOf(highlight)[0].duration, 0.2);
    EXPECT_EQ(animationsOf(highlight)[0].timing, ca::MediaTimingFunction::linear());
    EXPECT_NEAR(highlight->path()->boundingBox().size.width, 6, 1e-6);
    EXPECT_EQ(highlight->lineWidth(), 3);

    // Entered for editing: no hatch.
    const KesLayerNavigatorPtr background = navigatorTo(model, "S", "Scene Background");
    const KesLayerPtr scroll = navigatorTo(model, "S", "Scroll")->layer();
    // Selecting the sublayer gives a new model, so the context and the navigator below are both
    // taken from it; those of the old model would still show the layer as not entered.
    const KesModelPtr entered = kes_navigators::modelOf(background->replaceWith(background->layer()->replacingSelectedSublayers({scroll}, scroll)));
    const KesContextPtr enteredContext = contextFor(entered);
    const auto inside = KesGizmo_LayerScrollContent::gizmoWithLayerNavigator(navigatorTo(entered, "S", "Scroll"));
    ASSERT_TRUE(inside->layerNavigator()->isEdited());
    ca::TransactionRun(false, [&] { layer = inside->layerInContext(enteredContext.get(), &t, layer); });
    // root still points at the layer of the first draw, so this passes only if that same layer was
    // reused and its pattern removed.
    EXPECT_FALSE(root->fillPatternImage());
}
