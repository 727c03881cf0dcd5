/*
 * Covers the rotate handle: when it shows, where its knob lies and is hit, how an angle splits
 * into whole turns and a remainder, and how the drawing behaves through a drag. Gizmos are made
 * from a navigator, and the hover and dragged variants are derived from the plain one. The drag
 * test draws the plain, the dragged and again the plain gizmo into one recycled layer tree, so
 * each step starts from the state left by the step before. Angles are in degrees, and lengths on
 * screen are in view points.
 */
#include "handles/KesGizmo_LayerRotate.h"

#include "KesHandlesFixtures.h"
#include "animation/CASpringAnimation+Kestor.h"
#include "model/KesModelSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kes_handles_test;

namespace {

// A 40 × 40 rectangle at (100, 100): its pivot is its anchor, the top-left corner by default.
struct RotateDocument {
    // The default opens the Transform section, without which the plain handle stays hidden. The
    // model is assigned first because the context and the navigator are made from it.
    explicit RotateDocument(std::uint64_t sections = KesDisclosedSection_Transform, double rotationX = 0, double rotationY = 0)
    {
        model = kes_test_document::model({kes_test_document::scene(
            "S", {kes_test_document::layer(KesLayerKind_Rectangle, "R",
                                           {{"left", 100}, {"top", 100}, {"width", 40}, {"height", 40}, {"rotationX", rotationX}, {"rotationY", rotationY}})})});
        context = contextFor(model, KesModelSettings::modelSettings()->replacingDisclosedSections(sections));
        navigator = navigatorTo(model, "S", "R");
    }
    KesModelPtr model;
    KesContextPtr context;
    KesLayerNavigatorPtr navigator;
};

// Gives null when the interface is not a rotate gizmo.
std::shared_ptr<const KesGizmo_LayerRotate> asRotate(const KesInterfacePtr &i) { return std::dynamic_pointer_cast<const KesGizmo_LayerRotate>(i); }

// Pass null as the recycled layer to get a new tree, or an earlier result to update that tree in
// place.
ca::LayerRef drawn(const KesGizmo_LayerRotate &gizmo, const RotateDocument &doc, const KesInteractionSpaceTransformer &t, const ca::LayerRef &recycled)
{
    // As the interfaces manager draws: with actions off.
    ca::LayerRef layer;
    ca::TransactionRun(false, [&] { layer = gizmo.layerInContext(doc.context.get(), &t, recycled); });
    return layer;
}

} // namespace

TEST(KesGizmo_LayerRotate, ShowsWithTheTransformSectionOnAFlatLayer)
{
    const KesTestTransformer t(1);
    struct Case {
        const char *name;
        std::uint64_t sections;
        double rotationX, rotationY;
        bool plain, hover;
    };
    // A closed section hides only the plain handle, while its hover copy stays. A turn about x or
    // y hides both, even with the section open.
    const Case cases[] = {
        {"section open", KesDisclosedSection_Transform, 0, 0, true, true},
        {"section closed", KesDisclosedSection_Rectangle, 0, 0, false, true},
        {"turned about x", KesDisclosedSection_Transform, 30, 0, false, false},
        {"turned about y", KesDisclosedSection_Transform, 0, 30, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RotateDocument doc(c.sections, c.rotationX, c.rotationY);
        const auto plain = KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(doc.navigator);
        // The first feedback gizmo is the hover copy of the handle.
        const auto hover = asRotate(plain->hoverFeedbackGizmosWithExistingGizmos({}, {}, doc.context.get(), &t)[0]);
        EXPECT_EQ(plain->shouldBeVisibleInContext(*doc.context), c.plain);
        EXPECT_EQ(hover->shouldBeVisibleInContext(*doc.context), c.hover);
        EXPECT_EQ(drawn(*plain, doc, t, nullptr) != nullptr, c.plain);
        const KesPoint3D knob = plain->finalHandleInModelSpace(*doc.context, &t);
        // The point is the centre of the knob, so only a hidden handle can miss it.
        EXPECT_EQ(plain->containsPoint(knob, doc.context.get(), &t), c.plain);
        // The multiple handle shows whatever the inspector shows.
        EXPECT_TRUE(KesGizmo_LayerRotate_Multiple::gizmoWithParentLayerNavigator(doc.navigator)->shouldBeVisibleInContext(*doc.context));
    }
}

TEST(KesGizmo_LayerRotate, TheKnobIsThirtyViewPointsOutAndHitWithinSeven)
{
    const RotateDocument doc;
    const auto gizmo = KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(doc.navigator);
    for (double zoom : {0.5, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        const KesTestTransformer t(zoom, {5, 9});
        const KesPoint3D pivot = t.viewPointForModelPoint(gizmo->anchorInModelSpace(*doc.context, 1));
        // The transformer is needed to find the knob, because 30 view points are 60 model units at
        // zoom 0.5 and 7.5 at zoom 4.
        const KesPoint3D knob = t.viewPointForModelPoint(gizmo->finalHandleInModelSpace(*doc.context, &t));
        EXPECT_NEAR(pivot.x, 100 * zoom + 5, 1e-9);
        EXPECT_NEAR(knob.x - pivot.x, 0, 1e-9);
        EXPECT_NEAR(knob.y - pivot.y, 30, 1e-9); // along the layer's +y, downward on the canvas
        const auto at = [&](double dx, double dy) { return t.modelPointForViewPoint({knob.x + dx, knob.y + dy, 0}); };
        // The limit of 7 itself is a miss, unlike the anchor marker's limit of 5. The diagonal
        // offset (-4.9, 4.9) is about 6.93 away and hits.
        EXPECT_FALSE(gizmo->containsPoint(at(7.0, 0), doc.context.get(), &t));
        EXPECT_TRUE(gizmo->containsPoint(at(6.99, 0), doc.context.get(), &t));
        EXPECT_FALSE(gizmo->containsPoint(at(0, -7.0), doc.context.get(), &t));
        EXPECT_TRUE(gizmo->containsPoint(at(-4.9, 4.9), doc.context.get(), &t));
    }
}

TEST(KesGizmo_LayerRotate, TurnsCountTheSameBothWays)
{
    struct Case {
        double angle;
        long turns;
        double remainder, fullPie;
        const char *description;
    };
    // Turns are cut towards zero, so the remainder keeps the sign of the angle: -450 is -1 turn
    // and -90, not -2 turns and 270. The opacity ignores the sign and halves its gap to 1 with
    // each whole turn: 0, 0.5, 0.75. In the last row only the description rounds; 359.6 reads as
    // 360° but still counts no whole turn.
    const Case cases[] = {
        {0, 0, 0, 0, "0°"},          {90, 0, 90, 0, "90°"},       {540, 1, 180, 0.5, "540°"}, {900, 2, 180, 0.75, "900°"},
        {-450, -1, -90, 0.5, "-450°"}, {-900, -2, -180, 0.75, "-900°"}, {359.6, 0, 359.6, 0, "360°"},
    };
    const RotateDocument doc;
    const auto plain = KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(doc.navigator);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(KesGizmo_LayerRotate::wholeTurns(c.angle), c.turns);
        EXPECT_NEAR(KesGizmo_LayerRotate::remainderAngle(c.angle), c.remainder, 1e-9);
        EXPECT_EQ(KesGizmo_LayerRotate::fullPieOpacity(c.angle), c.fullPie);
        // The drag points are left as KesPoint3DBad because only the angle matters to the
        // description checked here.
        const auto dragged = plain->draggedGizmo(doc.navigator, KesPoint3DBad, KesPoint3DBad, c.angle, 0);
        EXPECT_TRUE(dragged->description().contains(QString::fromUtf8(c.description))) << dragged->description().toStdString();
    }
}

TEST(KesGizmo_LayerRotate, ThePartialPieCoversTheRemainderOnScreen)
{
    // Checked by its points: y grows downward, the pie starts at the knob (straight down).
    const RotateDocument doc;
    const KesTestTransformer t(1);
    const auto plain = KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(doc.navigator);
    struct Case {
        double remainder;
        cg::Rect bounds; // relative to the pivot
    };
    // The radius of 30 is the knob's distance from the pivot. A positive remainder sweeps from
    // straight down towards the right, a negative one towards the left.
    const Case cases[] = {
        {180, cg::Rect(0, -30, 30, 60)},  // half a turn: the right half
        {-90, cg::Rect(-30, 0, 30, 30)},  // a quarter the other way: lower left
        {90, cg::Rect(0, 0, 30, 30)},     // a quarter: lower right
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remainder);
        // The path box is used because, unlike a plain bounding box, it leaves out curve control
        // points, which lie outside the arc. The shift by -100 puts the pivot at the origin.
        const cg::Rect box = plain->partialCirclePathInViewSpace(c.remainder, *doc.context, &t)->pathBoundingBox().offsetBy(-100, -100);
        EXPECT_NEAR(box.origin.x, c.bounds.origin.x, 0.05);
        EXPECT_NEAR(box.origin.y, c.bounds.origin.y, 0.05);
        EXPECT_NEAR(box.size.width, c.bounds.size.width, 0.05);
        EXPECT_NEAR(box.size.height, c.bounds.size.height, 0.05);
    }
}

TEST_F(HandleClock, TheDrawingRestsAndSpringsBackAfterADrag)
{
    const RotateDocument doc;
    const KesTestTransformer t(1);
    const auto plain = KesGizmo_LayerRotate_Single::gizmoWithLayerNavigator(doc.navigator);
    const ca::LayerRef main = drawn(*plain, doc, t, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name(), KesGizmo_LayerRotate::mainLayerName());
    EXPECT_EQ(main->zPosition(), 500);
    EXPECT_EQ(main->position(), cg::Point(100.5, 100.5));
    EXPECT_EQ(main->contentsScale(), 2);
    QStringList names;
    for (const ca::LayerRef &sublayer : main->sublayers()) names << sublayer->name();
    // Later sublayers are drawn over earlier ones, so the knob covers the line and the pies. The
    // indexes used below rely on this order too.
    EXPECT_EQ(names, (QStringList{"gizmo.layerRotate.anchor", "gizmo.layerRotate.fullPie", "gizmo.layerRotate.partialPie", "gizmo.layerRotate.line",
                                  "gizmo.layerRotate.circle", "gizmo.layerRotate.handle"}));
    const ca::LayerRef handle = main->sublayers()[5], line = main->sublayers()[3], fullPie = main->sublayers()[1];
    // Sublayer positions are relative to the main layer, whose origin is the pivot, so the knob is
    // simply 30 down.
    EXPECT_EQ(handle->position(), cg::Point(0, 30));
    EXPECT_NE(handle->contents(), nullptr);
    EXPECT_EQ(line->bounds(), cg::Rect(0, 0, 1, 30));
    EXPECT_NEAR(line->valueForKeyPath(QStringLiteral("transform.rotation")).number(), 0, 1e-12); // pointing down already
    // At rest the pies and the circle are at scale (0, 0, 1), at once on a new tree.
    EXPECT_EQ(fullPie->transform(), ca::Transform3D::makeScale(0, 0, 1));
    EXPECT_TRUE(fullPie->animationKeys().empty());
    EXPECT_EQ(fullPie->opacity(), 0);

    // Dragged one and a half turns on the recycled tree: the pies grow by the spring.
    clock->advance(1);
    // The knob is dragged to 50 from the pivot at an angle of 540, which is one whole turn plus
    // 180. That gives the full pie its opacity of 0.5 below.
    const auto dragged = asRotate(plain->draggedGizmo(doc.navigator, {0, 50, 0}, KesPoint3DBad, 540, 90));
    EXPECT_EQ(drawn(*dragged, doc, t, main), main);
    EXPECT_EQ(fullPie->opacity(), 0.5);
    const ca::Animation *grow = fullPie->animationForKey(QStringLiteral("transform"));
    ASSERT_NE(grow, nullptr);
    EXPECT_TRUE(grow->isSpring());
    EXPECT_EQ(grow->duration, 0.5);
    // The layer itself already has its full scale; the spring only animates the way there.
    EXPECT_EQ(fullPie->transform(), ca::Transform3D::identity());
    EXPECT_EQ(handle->position(), cg::Point(0, 50)); // the knob follows the pointer at once
    EXPECT_TRUE(main->animationForKey(QStringLiteral("transform.rotation")) == nullptr); // still dragged: no spring back yet

    // The drag ends: the turn and the knob spring back (what did not move gets no animation), the
    // pies shrink over 0.5 s on the default curve.
    clock->advance(1);
    // Drawing the plain gizmo into the dragged tree is what ends the drag here.
    EXPECT_EQ(drawn(*plain, doc, t, main), main);
    // The pivot stayed in place, so the main layer only has its rotation to undo.
    EXPECT_EQ(main->animationForKey(QStringLiteral("position")), nullptr);
    // Three things return together: the rotation of the whole tree, the knob from (0, 50) to (0,
    // 30), and the line's bounds to their resting length.
    const std::pair<ca::LayerRef, const char *> springs[] = {{main, "transform.rotation"}, {handle, "position"}, {line, "bounds"}};
    for (const auto &[layer, key] : springs) {
        const ca::Animation *back = layer->animationForKey(QString::fromLatin1(key));
        ASSERT_NE(back, nullptr) << key;
        EXPECT_TRUE(back->isSpring());
        EXPECT_EQ(back->duration, 0.5);
        // Reads the spring back from the animation and compares its damping with that of a spring
        // made by KesSpringMakeTimed(0.5, 0.25), within a small tolerance for rounding.
        const KesSpring spring = KesSpringAnimationGetSpring(*back);
        EXPECT_NEAR(spring.physical.damping, KesSpringMakeTimed(0.5, 0.25).physical.damping, 1e-12);
    }
    // Growing and shrinking use the same key, so this lookup must now find the shrinking
    // animation, told apart by not being a spring.
    const ca::Animation *shrink = fullPie->animationForKey(QStringLiteral("transform"));
    ASSERT_NE(shrink, nullptr);
    EXPECT_FALSE(shrink->isSpring());
    EXPECT_EQ(shrink->duration, 0.5);
    EXPECT_EQ(shrink->timingFunction, ca::MediaTimingFunction::defaultFunction());
    EXPECT_EQ(shrink->toValue, ca::AnimationValue(ca::Transform3D::makeScale(0, 0, 1)));
    // With no whole turns left, the opacity is back at its resting value of 0.
    EXPECT_EQ(fullPie->opacity(), 0);
}
