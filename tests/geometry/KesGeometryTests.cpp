/*
 * Checks layer geometry against numbers worked out by hand, from the layer transform and its place
 * in a parent to shapes, paths, scroll areas and stored forms. Small builders assemble a geometry
 * from constant or keyframed providers, and a KesLayoutTestContext supplies the parent dimension
 * and the time at which those providers are resolved. Edits answer a geometry instead of altering
 * the receiver, so many checks compare pointers to see what was replaced and what is still shared.
 * Tests that decode register the geometry classes first, and read the first stored text as the
 * object wanted, with the rest there to resolve its references.
 */
#include "geometry/KesAxisPointLayout.h"
#include "geometry/KesAxisSizableLayout.h"
#include "geometry/KesGeometryResizable.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryPathSource.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesGeometryScrollRect.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "KesGeometryTestSupport.h"
#include "KesTestSupport.h"
#include "animation/KesValueProvider_SceneTime.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

using PAL = KesAxisPointLayout_AnchoredLeading;
using PFP = KesAxisPointLayout_FloatingPosition;

// Both axes use anchored leading layouts, so x and y are plain distances from the parent's leading
// edges and the result does not depend on the parent's size. Angles are in degrees. Without a size
// of its own, the layer scales and turns about its own origin.
KesGeometryMovablePtr movable(double x, double y, double z, KesRotation3D r, double s = 1)
{
    return std::make_shared<KesGeometryMovable>(PAL::layoutForX(kesNum(x)), PAL::layoutForY(kesNum(y)), kesNum(z), kesNum(r.x), kesNum(r.y),
                                                kesNum(r.z), kesNum(s));
}

// A transformable layer with a size and an anchor of its own, as a resizable layer has.
class SizedGeometry final : public KesGeometryTransformable {
public:
    // Only z, the rotations and the scale go to the base as constant providers. The position, size
    // and anchor are answered by the overrides below, which lets the anchor arithmetic be checked
    // without involving a layout.
    SizedGeometry(KesPoint3D p, KesSize2D size, KesScale2D anchor, KesRotation3D r, double s)
        : KesGeometryTransformable(kesNum(p.z), kesNum(r.x), kesNum(r.y), kesNum(r.z), kesNum(s)), m_p(p), m_size(size), m_anchor(anchor)
    {
    }
    KesPoint3D positionInContext(const KesLayoutContext &context) const override { return {m_p.x, m_p.y, doubleOfProvider(z(), context)}; }
    KesSize2D sizeInContext(const KesLayoutContext &) const override { return m_size; }
    KesScale2D anchorInContext(const KesLayoutContext &) const override { return m_anchor; }

private:
    KesPoint3D m_p;
    KesSize2D m_size;
    KesScale2D m_anchor;
};

// Answers two different subgeometry transforms, sub and the identity, so that a result shows which
// of the two was asked for. The fields are public and are changed between checks; each call reads
// them afresh.
struct Parent final : KesSubgeometryTransformer {
    bool flattens = true;
    ca::Transform3D sub;
    ca::Transform3D subgeometryTransformInContext(const KesLayoutContext &) const override { return sub; }
    ca::Transform3D invertableSubgeometryTransformInContext(const KesLayoutContext &) const override { return ca::Transform3D::identity(); }
    bool flattens3DContent() const override { return flattens; }
};

// Takes the sixteen values row by row. Points are row vectors here, so the first three rows hold
// the images of the axes and the last row, m41 to m43, holds the translation.
void expectMatrix(const ca::Transform3D &t, const std::array<double, 16> &m)
{
    const double got[16] = {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], m[i], 1e-12) << "m" << (i / 4 + 1) << (i % 4 + 1);
}

void expectPoint(KesPoint3D p, KesPoint3D q)
{
    EXPECT_NEAR(p.x, q.x, 1e-9);
    EXPECT_NEAR(p.y, q.y, 1e-9);
    EXPECT_NEAR(p.z, q.z, 1e-9);
}

// ---- the layer transform

TEST(KesGeometryTransform, ComposesScaleThenRotationsXYZThenTranslation)
{
    // The translation has to come last: were the scale applied after it, the second matrix would
    // end in (10, 12, 14) instead of (5, 6, 7).
    KesLayoutTestContext context;
    // Hand-computed rows (images of the axes) for quarter turns: Rx·Rz maps x→y, y→z, z→x.
    expectMatrix(movable(0, 0, 0, {90, 0, 90})->transformInContext(context), {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    // Rx·Ry·Rz for (90, 90, 90): x→−z, y→y, z→x; scaled by 2 and moved to (5, 6, 7).
    expectMatrix(movable(5, 6, 7, {90, 90, 90}, 2)->transformInContext(context), {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 5, 6, 7, 1});
    // A general angle: S·Rx(30) then the move.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    expectMatrix(movable(1, 2, 3, {30, 0, 0}, 3)->transformInContext(context), {3, 0, 0, 0, 0, 3 * c, 3 * s, 0, 0, -3 * s, 3 * c, 0, 1, 2, 3, 1});

    // Points: a quarter turn in the plane about the origin of a movable layer.
    const ca::Transform3D t = movable(10, 20, 0, {0, 0, 90})->transformInContext(context);
    expectPoint(KesPoint3DApplyTransform({1, 0, 0}, t), {10, 21, 0});
    // X applies before Z: the other order would give (−1, 0, 0).
    expectPoint(KesPoint3DApplyTransform({0, 1, 0}, movable(0, 0, 0, {90, 0, 90})->transformInContext(context)), {0, 0, 1});
}

TEST(KesGeometryTransform, ScalesAndRotatesAboutTheAnchor)
{
    KesLayoutTestContext context;
    // The anchor is a fraction of the size, so it lies at (0.5 · 100, 0.5 · 50) = (50, 25) in the
    // layer. The transform moves that point to the origin, applies scale and rotation there, and
    // only then moves it to the position, which is why the anchor itself lands on (200, 300)
    // whatever the scale.
    const SizedGeometry scaled({200, 300, 0}, {100, 50}, {0.5, 0.5}, {0, 0, 0}, 2);
    const ca::Transform3D t = scaled.transformInContext(context);
    expectPoint(KesPoint3DApplyTransform({50, 25, 0}, t), {200, 300, 0});
    expectPoint(KesPoint3DApplyTransform({100, 50, 0}, t), {300, 350, 0});
    expectMatrix(scaled.transformFromOriginToAnchorInContext(context), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -50, -25, 0, 1});
    // Without a size the anchor does nothing.
    EXPECT_TRUE(SizedGeometry({0, 0, 0}, {0, 0}, {0.7, 0.3}, {0, 0, 0}, 1).transformFromOriginToAnchorInContext(context).isIdentity());
    // A quarter turn about the top-right anchor keeps that corner in place.
    const SizedGeometry turned({100, 0, 0}, {100, 50}, {1, 0}, {0, 0, 90}, 1);
    expectPoint(KesPoint3DApplyTransform({100, 0, 0}, turned.transformInContext(context)), {100, 0, 0});
    expectPoint(KesPoint3DApplyTransform({0, 0, 0}, turned.transformInContext(context)), {100, -100, 0});
}

TEST(KesGeometryTransform, IntoTheParentFlattensUnlessTheParentKeepsDepth)
{
    KesLayoutTestContext context;
    const auto lifted = movable(10, 20, 30, {0, 45, 0}, 3);
    Parent flat;
    flat.sub = ca::Transform3D::makeTranslation(1, 1, 0);
    // The layer's transform is applied before the parent's. Here (5, 5, 0) scales to (15, 15, 0),
    // turns to about (10.607, 15, −10.607), and moves to x = 10 + 10.607 + 1 = 21.607, y = 20 + 15
    // + 1 = 36 and a depth of about 19.393, which the flattening then drops to 0.
    const KesPoint3D p = KesPoint3DApplyTransform({5, 5, 0}, lifted->transformFromLayerToParent(flat, context));
    EXPECT_DOUBLE_EQ(p.z, 0);
    const KesPoint3D unflattened = KesPoint3DApplyTransform({5, 5, 0}, lifted->transformInContext(context).concatenating(flat.sub));
    EXPECT_NEAR(p.x, unflattened.x, 1e-9);
    EXPECT_NEAR(p.y, unflattened.y, 1e-9);
    Parent deep;
    deep.flattens = false;
    EXPECT_NEAR(KesPoint3DApplyTransform({0, 0, 0}, lifted->transformFromLayerToParent(deep, context)).z, 30, 1e-9);
    // The invertable form leaves out both the parent's perspective and the flattening.
    flat.sub.m34 = -0.01;
    // The perspective set above would make w = 1 − 30 · 0.01 = 0.7 at this depth, and flattening
    // would make z 0. Getting the layer's own depth of 30 shows that neither took part.
    EXPECT_NEAR(KesPoint3DApplyTransform({0, 0, 0}, lifted->invertableTransformFromLayerToParent(flat, context)).z, 30, 1e-9);

    // The scale is the layer's own and not one measured from the finished matrix: the 45 degree
    // turn about Y would shorten x to 3 · cos 45° ≈ 2.12. Only z depends on the parent, 0 where it
    // flattens and 3 where it keeps depth.
    const KesScale3D s = lifted->scaleFromLayerToParent(flat, context);
    EXPECT_EQ(s.x, 3);
    EXPECT_EQ(s.y, 3);
    EXPECT_EQ(s.z, 0);
    EXPECT_EQ(lifted->scaleFromLayerToParent(deep, context).z, 3);
}

TEST(KesGeometryTransform, FramesResolveAgainstTheParentDimension)
{
    // A quarter of the parent's width, and 30 points from its top.
    const auto g = std::make_shared<KesGeometryMovable>(std::make_shared<PFP>(KesAxis_X, kesNum(0.25)), PAL::layoutForY(kesNum(30)), kesNum(0),
                                                        kesNum(0), kesNum(0), kesNum(0), kesNum(1));
    // A parent of 0 puts the layer at 0, yet the relative position must still read 0.25. It
    // therefore has to come from the stored provider, since dividing the position by the dimension
    // would be 0 / 0.
    for (const double parent : {0.0, 200.0, 640.0}) {
        KesLayoutTestContext context(parent);
        expectPoint(g->positionInContext(context), {parent / 4, 30, 0});
        const ca::Transform3D t = g->transformInContext(context);
        EXPECT_DOUBLE_EQ(t.m41, parent / 4);
        EXPECT_DOUBLE_EQ(g->valueForAxisAttribute(KesAxisAttribute_RelativePosition, KesAxis_X, context), 0.25);
    }
    // Moving it to 50 in a parent of 400 keeps it floating, at an eighth.
    KesLayoutTestContext context(400);
    // The position is turned back into the layout's own terms, 50 / 400 = 0.125, so the kind of
    // layout survives the move. The y given equals the present one, and so the y layout is handed
    // on as the same object.
    const auto moved = kes_cast<KesGeometryMovable>(g->adjustingPosition({50, 30, 0}, context));
    ASSERT_TRUE(moved);
    EXPECT_TRUE(kes_isKind<PFP>(moved->layoutX().get()));
    EXPECT_DOUBLE_EQ(moved->positionInContext(context).x, 50);
    EXPECT_EQ(moved->layoutY().get(), g->layoutY().get());
}

// ---- the scene's perspective

TEST(KesGeometryScene, PerspectiveSeesSublayersFromTheVanishingPoint)
{
    KesLayoutTestContext context;
    const auto scene = KesGeometryScene::geometrySceneWithX(1000, 2000, 375, 812);
    ASSERT_TRUE(scene->hasPerspective());
    // By default the point is the middle of the scene, half of 375 and half of 812. It is given in
    // the scene's own coordinates, so the scene's place on the canvas, (1000, 2000), does not
    // enter.
    const KesPoint2D v = scene->absoluteVanishingPointInContext(context);
    EXPECT_DOUBLE_EQ(v.x, 187.5);
    EXPECT_DOUBLE_EQ(v.y, 406);
    // The viewer's distance is where half the height is seen under 10 degrees: 406 / tan 10° ≈
    // 2302.5, a field of view of 20 degrees over the height.
    const double d = 812 / (2 * std::tan(M_PI / 18));
    EXPECT_NEAR(d, 2302.5, 0.1);
    // T(−V)·P·T(V) with m34 = −1/d, computed by hand.
    const ca::Transform3D t = scene->subgeometryTransformInContext(context);
    // Only the row for z differs from the identity, so the perspective acts in proportion to
    // depth. Its x and y entries come from moving the vanishing point to the origin and back, and
    // keep that point fixed in x and y at other depths.
    expectMatrix(t, {1, 0, 0, 0, 0, 1, 0, 0, -v.x / d, -v.y / d, 1, -1 / d, 0, 0, 0, 1});
    EXPECT_NEAR(t.m34, -0.000434, 1e-6);
    // Half way to the viewer a point lies twice as far from the vanishing point; at z = 0 nothing moves.
    expectPoint(KesPoint3DApplyTransform({v.x + 10, v.y - 5, d / 2}, t), {v.x + 20, v.y - 10, d});
    expectPoint(KesPoint3DApplyTransform({3, 4, 0}, t), {3, 4, 0});
    // A top-level layer lifted by d/2: seen through the perspective, then pressed into the scene.
    const auto layer = movable(v.x + 10, v.y, d / 2, {0, 0, 0});
    // The order matters: had the depth been pressed to 0 before the perspective, the layer would
    // stay 10 from the vanishing point instead of moving to 20.
    expectPoint(KesPoint3DApplyTransform({0, 0, 0}, layer->transformFromLayerToParent(*scene, context)), {v.x + 20, v.y, 0});
    EXPECT_TRUE(scene->invertableSubgeometryTransformInContext(context).isIdentity());
    EXPECT_TRUE(scene->replacingPerspective(nullptr)->subgeometryTransformInContext(context).isIdentity());
    // The scene places its root layer on the canvas.
    expectPoint(KesPoint3DApplyTransform({1, 2, 0}, scene->transformInContext(context)), {1001, 2002, 0});
    EXPECT_DOUBLE_EQ(scene->sizeForSublayersInContext(context).height, 812);
}

// Scene edits pass through named attributes. An edit naming nothing the scene has, such as
// rotationZ or a trailing position, answers the receiver itself, which callers can tell by its
// pointer.
TEST(KesGeometryScene, EditsGoThroughTheAttributes)
{
    KesLayoutTestContext context;
    const auto scene = KesGeometryScene::geometrySceneWithX(0, 0, 375, 812);
    EXPECT_EQ(scene->attributes().size(), 7u);
    EXPECT_EQ(scene->adjustingAttributes(dict({}), context).get(), scene.get());
    EXPECT_EQ(scene->adjustingAttributes(dict({{"rotationZ", kesNum(4)}}), context).get(), scene.get());
    // The dimension kind clamps a size to its minimum.
    const auto resized = scene->adjustingSize({-5, 100}, context);
    // The adjusting calls apply the limits of an attribute's kind, so a width of −5 becomes 0.1
    // while a height of 100 passes unchanged. The changing calls take a finished value and no
    // context.
    EXPECT_DOUBLE_EQ(resized->sizeInContext(context).width, 0.1);
    EXPECT_DOUBLE_EQ(resized->sizeInContext(context).height, 100);
    const auto moved = scene->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, KesAxis_Y, 40, context);
    EXPECT_DOUBLE_EQ(moved->positionInContext(context).y, 40);
    EXPECT_EQ(scene->adjustingAxisAttribute(KesAxisAttribute_TrailingPosition, KesAxis_Y, 40, context).get(), scene.get());
    EXPECT_DOUBLE_EQ(scene->valueForAxisAttribute(KesAxisAttribute_Dimension, KesAxis_X, context), 375);
    EXPECT_DOUBLE_EQ(scene->valueForAxisAttribute(KesAxisAttribute_Anchor, KesAxis_X, context), 0);
    const auto focused = kes_cast<KesGeometryScene>(scene->changingAttributes(dict({{"fieldOfView", kesNum(60)}})));
    ASSERT_TRUE(focused);
    EXPECT_DOUBLE_EQ(numberOf(focused->perspective()->fieldOfView()), 60);
    EXPECT_EQ(focused->x().get(), scene->x().get());
    // A scene has no axis layouts to toggle, and asking for one is a programming error that
    // asserts rather than a request that is ignored. The same goes for reading a dimension without
    // an axis and for a width that is no value provider.
    EXPECT_KES_ASSERTION(scene->togglingAxisLayout(KesResizingToggle_Left, true, context), "This class doesn’t have KesAxisLayout");
    EXPECT_KES_ASSERTION(scene->valueForAxisAttribute(KesAxisAttribute_Dimension, KesAxis_None, context), "axis != KesAxis_None");
    EXPECT_KES_ASSERTION(scene->changingAttributes(dict({{"width", ns::String::string(QStringLiteral("wide"))}})), "KesIsValueProvider");
}

// ---- transformable and movable geometry

TEST(KesGeometryMovable, FlippingMirrorsThePositionAndRotations)
{
    KesLayoutTestContext context;
    // The position follows the plane: x = 30 reflected in x = 100 is 2 · 100 − 30 = 170, and y
    // stays at 40 as the plane's normal has no y part.
    const KesPlane3D plane{{100, 0, 0}, {1, 0, 0}};
    struct Case {
        KesRotation3D r;
        KesRotation3D flipped;
    };
    // A mirror reverses a turn about Z. 170 becomes 190 and not −170, which is the same
    // orientation but 340 degrees away from the old value instead of 20.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 0, 30}, {0, 0, -30}},
        {{0, 0, 170}, {0, 0, 190}},
    };
    for (const Case &c : cases) {
        const auto flips = movable(30, 40, 0, c.r)->attributesForFlippingAboutAxis(KesAxis_X, plane, context);
        EXPECT_DOUBLE_EQ(numberOf(flips->objectForKey(QStringLiteral("left"))), 170);
        EXPECT_DOUBLE_EQ(numberOf(flips->objectForKey(QStringLiteral("top"))), 40);
        EXPECT_NEAR(numberOf(flips->objectForKey(QStringLiteral("rotationX"))), c.flipped.x, 1e-9);
        EXPECT_NEAR(numberOf(flips->objectForKey(QStringLiteral("rotationY"))), c.flipped.y, 1e-9);
        EXPECT_NEAR(numberOf(flips->objectForKey(QStringLiteral("rotationZ"))), c.flipped.z, 1e-9);
    }
    // A rotation about Y stays in the half turn window that holds it.
    for (const double ry : {0.0, 100.0}) {
        const auto flips = movable(0, 0, 0, {0, ry, 0})->attributesForFlippingAboutAxis(KesAxis_X, plane, context);
        const double flipped = numberOf(flips->objectForKey(QStringLiteral("rotationY")));
        const double low = ry < 90 ? -90 : 90;
        EXPECT_GE(flipped, low);
        EXPECT_LT(flipped, low + 180);
    }
}

TEST(KesGeometryMovable, CoplanarityLooksAtZAndTheTiltsOnly)
{
    KesLayoutTestContext context;
    // The tolerance for z lies between 0.00005 and 0.001. The turn about Z and the scale of 3 keep
    // the layer in the parent's plane, so they do not count.
    EXPECT_TRUE(movable(0, 0, 0.00005, {0, 0, 45}, 3)->isCoplanarWithParentInContext(context));
    EXPECT_FALSE(movable(0, 0, 0.001, {0, 0, 0})->isCoplanarWithParentInContext(context));
    EXPECT_FALSE(movable(0, 0, 0, {0, 10, 0})->isCoplanarWithParentInContext(context));
    const auto scaling = std::make_shared<KesGeometryMovable>(PAL::layoutForX(kesNum(0)), PAL::layoutForY(kesNum(0)), kesNum(0), kesNum(0),
                                                              kesNum(0), kesNum(0), keyframed(1, 2));
    // An animated scale does not lift the layer out of the plane, so the answer holds for all
    // times and needs no context.
    EXPECT_TRUE(scaling->isAlwaysCoplanarWithParent());
    const auto lifting = std::make_shared<KesGeometryMovable>(PAL::layoutForX(kesNum(0)), PAL::layoutForY(kesNum(0)), keyframed(0, 10), kesNum(0),
                                                              kesNum(0), kesNum(0), kesNum(1));
    EXPECT_TRUE(lifting->isCoplanarWithParentInContext(context)); // z is 0 at time 0
    EXPECT_FALSE(lifting->isAlwaysCoplanarWithParent());
}

TEST(KesGeometryMovable, EditsAnswerTheReceiverWhenNothingChanges)
{
    KesLayoutTestContext context(300);
    const auto g = movable(30, 40, 0, {0, 0, 0});
    // These compare pointers, not values: an edit that changes nothing must answer the very same
    // object, so callers can detect it without comparing contents.
    EXPECT_EQ(g->adjustingAttributes(dict({}), context).get(), g.get());
    EXPECT_EQ(g->adjustingAttributes(dict({{"width", kesNum(4)}}), context).get(), g.get());
    EXPECT_EQ(g->changingAttributes(dict({{"z", g->z()}})).get(), g.get());
    EXPECT_EQ(g->togglingAxisLayout(KesResizingToggle_Width, true, context).get(), g.get());
    // False pins an edge. The left edge of a leading layout is pinned already, so nothing changes,
    // and a layer without a size has no width to make flexible.
    EXPECT_EQ(g->togglingAxisLayout(KesResizingToggle_Left, false, context).get(), g.get());
    expectPoint(g->adjustingPosition({30, 40, 0}, context)->positionInContext(context), {30, 40, 0});

    // One change clones once and shares the rest.
    const auto turned = kes_cast<KesGeometryMovable>(g->changingAttributes(dict({{"rotationZ", kesNum(15)}, {"left", kesNum(7)}})));
    ASSERT_TRUE(turned);
    // Two attributes changed together reach two different places, the rotation provider and the x
    // layout, while the y layout and the scale remain shared with the receiver.
    EXPECT_DOUBLE_EQ(turned->rotationInContext(context).z, 15);
    EXPECT_DOUBLE_EQ(turned->positionInContext(context).x, 7);
    EXPECT_EQ(turned->layoutY().get(), g->layoutY().get());
    EXPECT_EQ(turned->scale().get(), g->scale().get());
    EXPECT_EQ(g->attributes().size(), 7u);
    EXPECT_DOUBLE_EQ(numberOf(g->attributeValueForName(QStringLiteral("top"))), 40);

    // The position, rotation and scale edit goes through the attribute kinds.
    const auto all = g->adjustingPosition({1, 2, 3}, {10, 20, 30}, 4, context);
    expectPoint(all->positionInContext(context), {1, 2, 3});
    EXPECT_DOUBLE_EQ(all->rotationInContext(context).y, 20);
    EXPECT_DOUBLE_EQ(all->scaleInContext(context).z, 4);

    // Pins: the right pin turns the leading layout into a trailing one, measured in the parent.
    const auto pinned = g->togglingAxisLayout(KesResizingToggle_Right, false, context);
    EXPECT_TRUE(kes_isKind<KesAxisPointLayout_AnchoredTrailing>(pinned->axisLayoutForAxis(KesAxis_X).get()));
    // In a parent of 300 the same place is 300 − 30 = 270 from the trailing edge, so the change of
    // layout must be computed with the context to leave the position at 30.
    EXPECT_DOUBLE_EQ(pinned->positionInContext(context).x, 30);
    const auto back = kes_cast<KesGeometryMovable>(pinned->convertAxisLayoutsToDefaultInContext(context));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->hasDefaultAxisLayouts());
    EXPECT_DOUBLE_EQ(back->positionInContext(context).x, 30);
    EXPECT_KES_ASSERTION(g->togglingAxisLayout(static_cast<KesResizingToggle>(9), true, context), "KesResizingToggle");

    // Layouts taken from another movable geometry are duplicates; a scene gives none.
    const auto other = movable(5, 6, 0, {0, 0, 0});
    const auto taken = kes_cast<KesGeometryMovable>(g->takeLayoutFromGeometry(other));
    ASSERT_TRUE(taken);
    EXPECT_NE(taken->layoutX().get(), other->layoutX().get());
    EXPECT_DOUBLE_EQ(taken->positionInContext(context).y, 6);
    EXPECT_EQ(g->takeLayoutFromGeometry(KesGeometryScene::geometrySceneWithX(0, 0, 10, 10)).get(), g.get());
    EXPECT_KES_ASSERTION(g->replacingAxisLayoutX(g->layoutX(), g->layoutX()), "You have a typo there.");
    EXPECT_KES_ASSERTION(g->changingAttributes(dict({{"z", ns::String::string(QStringLiteral("up"))}})), "KesIsValueProvider(provider)");
    // With no axis there is no result at all, so callers must allow for null here. A resizable
    // geometry answers the receiver in the same case.
    EXPECT_EQ(g->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, KesAxis_None, 3, context), nullptr);
    // The base answers nothing that only its members know.
    EXPECT_KES_ASSERTION(g->boundsPathInContext(context), "Abstract method");
}

// ---- coding

KesGeometryPtr decode(const std::vector<QByteArray> &texts, KesError *error) { return kesDecodeFirst<KesGeometry>(texts, error); }

QByteArray joined(const std::vector<QByteArray> &texts)
{
    QByteArray all;
    for (const auto &t : texts) all += t + '\n';
    return all;
}

TEST(KesGeometryCoding, RoundTripsWithDefaultsLeftOut)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context(200);
    // Half way through, the keyframed z from 0 to 10 resolves to 5, and a quarter of the parent's
    // 200 gives x = 50.
    context.time = 0.5;
    const auto g = std::make_shared<KesGeometryMovable>(std::make_shared<PFP>(KesAxis_X, kesNum(0.25)), PAL::layoutForY(kesNum(30)), keyframed(0, 10),
                                                        kesNum(0), kesNum(12), kesNum(0), kesNum(1));
    const auto texts = kesEncodeStored(g);
    const QByteArray all = joined(texts);
    EXPECT_TRUE(all.contains("\"z\"")) << all.toStdString();
    EXPECT_TRUE(all.contains("\"rotationY\""));
    // A rotation of 0 and a scale of 1 are the defaults and are not written, while the rotation of
    // 12 and the animated z are. The decoder must supply the same defaults for the missing keys.
    EXPECT_FALSE(all.contains("\"rotationX\""));
    EXPECT_FALSE(all.contains("\"scale\""));
    KesError error;
    const auto back = kes_cast<KesGeometryMovable>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    expectPoint(back->positionInContext(context), {50, 30, 5});
    EXPECT_DOUBLE_EQ(back->rotationInContext(context).y, 12);
    EXPECT_DOUBLE_EQ(back->scaleInContext(context).x, 1);
    // Resolving at one time cannot tell a keyframed z from a fixed 5, so whether the position is
    // animated is compared as well.
    EXPECT_TRUE(back->hasAnimatedPosition() == g->hasAnimatedPosition());
    EXPECT_FALSE(back->isAlwaysCoplanarWithParent());

    // One scene has a perspective and the other had it removed, since an absent perspective must
    // come back as absent and not as the default one.
    for (const KesGeometryScenePtr &scene : {KesGeometryScene::geometrySceneWithX(10, 20, 375, 812),
                                             KesGeometryScene::geometrySceneWithX(-5, 0, 100, 50)->replacingPerspective(nullptr)}) {
        const auto sceneBack = kes_cast<KesGeometryScene>(decode(kesEncodeStored(scene), &error));
        ASSERT_TRUE(sceneBack) << error.message.toStdString();
        EXPECT_EQ(sceneBack->hasPerspective(), scene->hasPerspective());
        expectMatrix(sceneBack->subgeometryTransformInContext(context), [&] {
            const ca::Transform3D t = scene->subgeometryTransformInContext(context);
            return std::array<double, 16>{t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
        }());
        expectPoint(sceneBack->positionInContext(context), scene->positionInContext(context));
    }
}

TEST(KesGeometryCoding, MalformedGeometryIsAnError)
{
    KesRegisterGeometryClasses();
    // In these texts an object with a class names itself by its #r, and a bare #r elsewhere refers
    // to it. Axis 1 is X and axis 2 is Y, which some of the cases below swap.
    const QByteArray layoutX = R"({"#r":"lx","#c":"KesAxisPointLayout_AnchoredLeading","axis":1,"leadingPosition":3})";
    const QByteArray layoutY = R"({"#r":"ly","#c":"KesAxisPointLayout_AnchoredLeading","axis":2,"leadingPosition":4})";
    // The first text of each list is the object to decode. In turn the cases have a missing
    // layout, a layout for the wrong axis in either slot, text for a number, a number for a
    // layout, a scene without a height, a width of 0, text for a coordinate, a layout where a
    // perspective belongs, and a perspective with one vanishing coordinate only.
    const std::vector<std::vector<QByteArray>> cases = {
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutY":{"#r":"ly"}})", layoutY},
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutX":{"#r":"ly"},"layoutY":{"#r":"ly"}})", layoutY},
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutX":{"#r":"lx"},"layoutY":{"#r":"lx"}})", layoutX},
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"z":"up"})", layoutX, layoutY},
        {R"({"#r":"g","#c":"KesGeometryMovable","layoutX":7,"layoutY":{"#r":"ly"}})", layoutY},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":0,"width":375})"},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":0,"width":0,"height":812})"},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":"top","width":10,"height":812})"},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":0,"width":10,"height":10,"perspective":{"#r":"lx"}})", layoutX},
        {R"({"#r":"g","#c":"KesGeometryScene","x":0,"y":0,"width":10,"height":10,"perspective":{"#r":"p"}})",
         R"({"#r":"p","#c":"KesPerspective","vanishingPointX":0.5,"fieldOfView":20})"},
    };
    for (const auto &texts : cases) {
        SCOPED_TRACE(texts.front().toStdString());
        // Refusal has two parts, no object and a message; the error is made anew in each round so
        // that a message from an earlier case cannot satisfy the check.
        KesError error;
        EXPECT_EQ(decode(texts, &error), nullptr);
        EXPECT_FALSE(error.message.isEmpty());
    }
    // Well formed, the same shapes decode; a missing transform key reads as its default.
    KesError error;
    const auto ok = kes_cast<KesGeometryMovable>(
        decode({R"({"#r":"g","#c":"KesGeometryMovable","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"z":2})", layoutX, layoutY}, &error));
    ASSERT_TRUE(ok) << error.message.toStdString();
    KesLayoutTestContext context;
    expectPoint(ok->positionInContext(context), {3, 4, 2});
    EXPECT_DOUBLE_EQ(ok->scaleInContext(context).y, 1);
}

// ---- resizable geometry

using SAL = KesAxisSizableLayout_AnchoredLeading;
using SFM = KesAxisSizableLayout_FixedMargins;
using SFP = KesAxisSizableLayout_FloatingPosition;

TEST(KesGeometryResizable, LayoutsAnswerPositionSizeAndAnchorInTheParent)
{
    // Fixed margins of 10 and 20 across, centred at half the height with 40 points down.
    const auto g = std::make_shared<KesGeometryRect>(std::make_shared<SFM>(KesAxis_X, kesNum(0.5), kesNum(10), kesNum(20)),
                                                     std::make_shared<SFP>(KesAxis_Y, kesNum(0.5), kesNum(0.5), kesNum(40)), kesNum(0), kesNum(0),
                                                     kesNum(0), kesNum(0), kesNum(1));
    for (const double parent : {200.0, 400.0}) {
        KesLayoutTestContext context(parent);
        const KesSize2D size = g->sizeInContext(context);
        // The margins take 10 + 20 from the parent, so the width is 170 at 200 and 370 at 400,
        // while the height is fixed.
        EXPECT_DOUBLE_EQ(size.width, parent - 30);
        EXPECT_DOUBLE_EQ(size.height, 40);
        const KesScale2D anchor = g->anchorInContext(context);
        EXPECT_DOUBLE_EQ(anchor.x, 0.5);
        // The frame in the parent: the layer's corners land 10 from the left and centred vertically.
        const ca::Transform3D t = g->transformInContext(context);
        // At a parent of 200 the position is the anchor's place, x = 10 + 170 / 2 = 95 and y =
        // 100. Taking the anchor's offset (85, 20) back out puts the top-left corner at (10, 80),
        // and the opposite corner at (180, 120).
        expectPoint(KesPoint3DApplyTransform({0, 0, 0}, t), {10, parent / 2 - 20, 0});
        expectPoint(KesPoint3DApplyTransform({size.width, size.height, 0}, t), {parent - 20, parent / 2 + 20, 0});
    }
    EXPECT_FALSE(g->hasDefaultAxisLayouts());
    EXPECT_TRUE(KesGeometryRect::geometryRect(0, 0, 5, 5)->hasDefaultAxisLayouts());
    EXPECT_EQ(g->axisLayoutForAxis(KesAxis_None), nullptr);
    KesLayoutTestContext context(200);
    EXPECT_EQ(g->valueForAxisAttribute(KesAxisAttribute_Dimension, KesAxis_None, context), 0);
    EXPECT_EQ(g->adjustingAxisAttribute(KesAxisAttribute_Dimension, KesAxis_None, 3, context).get(), g.get());
}

TEST(KesGeometryResizable, ConversionPathAndFlipFollowTheAnchor)
{
    KesLayoutTestContext context;
    const auto rect = KesGeometryRect::geometryRect(0, 0, 100, 40)->adjustingAnchor({0.5, 0.5}, context);
    // With the anchor applied, the path is given relative to the anchor point, here (0.5 · 100,
    // 0.5 · 40) = (50, 20), so its box starts at (−50, −20). Otherwise it starts at the layer's
    // corner.
    const cg::Rect anchored = rect->pathForConversionApplyingAnchor(true, context)->boundingBox();
    EXPECT_DOUBLE_EQ(anchored.origin.x, -50);
    EXPECT_DOUBLE_EQ(anchored.origin.y, -20);
    EXPECT_DOUBLE_EQ(anchored.size.width, 100);
    const cg::Rect plain = rect->pathForConversionApplyingAnchor(false, context)->boundingBox();
    EXPECT_DOUBLE_EQ(plain.origin.x, 0);
    EXPECT_DOUBLE_EQ(plain.size.height, 40);

    const auto off = KesGeometryRect::geometryRect(0, 0, 100, 40)->adjustingAnchor({0.2, 0.7}, context);
    const KesPlane3D plane{{50, 0, 0}, {1, 0, 0}};
    // Flipping about an axis mirrors the coordinate across it: about Y the anchor's x goes from
    // 0.2 to 1 − 0.2 = 0.8 and y stays at 0.7, while about X it is y that goes to 0.3. The
    // position is part of the same dictionary.
    const auto flipY = off->attributesForFlippingAboutAxis(KesAxis_Y, plane, context);
    EXPECT_NEAR(numberOf(flipY->objectForKey(QStringLiteral("anchorX"))), 0.8, 1e-12);
    EXPECT_NEAR(numberOf(flipY->objectForKey(QStringLiteral("anchorY"))), 0.7, 1e-12);
    EXPECT_TRUE(flipY->objectForKey(QStringLiteral("left")));
    const auto flipX = off->attributesForFlippingAboutAxis(KesAxis_X, plane, context);
    EXPECT_NEAR(numberOf(flipX->objectForKey(QStringLiteral("anchorX"))), 0.2, 1e-12);
    EXPECT_NEAR(numberOf(flipX->objectForKey(QStringLiteral("anchorY"))), 0.3, 1e-12);
}

TEST(KesGeometryResizable, EditsTouchOnlyTheLayoutThatChanges)
{
    KesLayoutTestContext context(300);
    const auto g = std::static_pointer_cast<const KesGeometryResizable>(KesGeometryRect::geometryRect(10, 20, 100, 40));
    const auto resizable = [](const KesGeometryPtr &p) { return kes_cast<KesGeometryResizable>(p); };

    // Pointers show how far an edit reaches: width belongs to the x layout, top to the y layout
    // and scale to neither, so the untouched layouts stay shared. The result keeps the receiver's
    // class, a KesGeometryRect, although the call was made through KesGeometryResizable.
    const auto wider = resizable(g->changingAttributes(dict({{"width", kesNum(120)}})));
    EXPECT_NE(wider->layoutX().get(), g->layoutX().get());
    EXPECT_EQ(wider->layoutY().get(), g->layoutY().get());
    EXPECT_TRUE(kes_isKind<KesGeometryRect>(wider.get()));
    const auto lower = resizable(g->changingAttributes(dict({{"top", kesNum(5)}})));
    EXPECT_EQ(lower->layoutX().get(), g->layoutX().get());
    EXPECT_NE(lower->layoutY().get(), g->layoutY().get());
    const auto scaled = resizable(g->changingAttributes(dict({{"scale", kesNum(2)}})));
    EXPECT_EQ(scaled->layoutX().get(), g->layoutX().get());
    EXPECT_EQ(scaled->layoutY().get(), g->layoutY().get());
    EXPECT_EQ(g->replacingAxisLayoutX(g->layoutX(), g->layoutY()).get(), g.get());

    // Making the width flexible replaces the x layout by a kind that may have another anchor, so
    // position and anchor can both change. The width at the present parent of 300 and the left
    // edge at 10 must not.
    const auto flexible = resizable(g->togglingAxisLayout(KesResizingToggle_Width, true, context));
    EXPECT_NE(flexible->layoutX().get(), g->layoutX().get());
    EXPECT_EQ(flexible->layoutY().get(), g->layoutY().get());
    EXPECT_DOUBLE_EQ(flexible->sizeInContext(context).width, 100);
    // The frame stays where it was, whatever anchor the new kind has.
    EXPECT_NEAR(KesPoint3DApplyTransform({0, 0, 0}, flexible->transformInContext(context)).x, 10, 1e-9);
    EXPECT_KES_ASSERTION(g->togglingAxisLayout(static_cast<KesResizingToggle>(0), true, context), "KesResizingToggle");

    const auto placed = g->adjustingPositionAndSize({30, 40, 2}, {60, 70}, context);
    expectPoint(placed->positionInContext(context), {30, 40, 2});
    EXPECT_DOUBLE_EQ(placed->sizeInContext(context).height, 70);
    // The dimension kind keeps a size above its minimum.
    EXPECT_DOUBLE_EQ(g->adjustingSize({-10, 50}, context)->sizeInContext(context).width, 0.1);
    const auto turned = g->adjustingPosition({1, 2, 0}, {0, 0, 45}, 2, context);
    EXPECT_DOUBLE_EQ(turned->rotationInContext(context).z, 45);
    expectPoint(turned->positionInContext(context), {1, 2, 0});

    const auto margins = resizable(g->togglingAxisLayout(KesResizingToggle_Right, false, context));
    EXPECT_FALSE(margins->hasDefaultAxisLayouts());
    EXPECT_TRUE(resizable(margins->convertAxisLayoutsToDefaultInContext(context))->hasDefaultAxisLayouts());
    // A movable geometry has point layouts, which carry no dimension, so there is nothing to take
    // and the receiver is answered.
    EXPECT_EQ(g->takeLayoutFromGeometry(movable(1, 1, 0, {0, 0, 0})).get(), g.get());
    const auto taken = resizable(g->takeLayoutFromGeometry(margins));
    EXPECT_NE(taken->layoutX().get(), margins->layoutX().get());
    EXPECT_DOUBLE_EQ(taken->sizeInContext(context).width, 100);
    // The seven attributes of a movable geometry plus width, height and the two anchor
    // coordinates.
    EXPECT_EQ(g->attributes().size(), 11u);
    EXPECT_DOUBLE_EQ(numberOf(g->attributeValueForName(QStringLiteral("height"))), 40);
}

TEST(KesGeometryResizable, CodingRoundTripsAndRejectsPointLayouts)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context(500);
    const auto g = std::make_shared<KesGeometryRect>(std::make_shared<SFM>(KesAxis_X, kesNum(0.5), kesNum(10), kesNum(20)),
                                                     SAL::layoutForY(kesNum(3), kesNum(40)), kesNum(0), kesNum(0), kesNum(0), kesNum(30), kesNum(2));
    KesError error;
    const auto back = kes_cast<KesGeometryRect>(decode(kesEncodeStored(g), &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_DOUBLE_EQ(back->sizeInContext(context).width, 470);
    expectMatrix(back->transformInContext(context), [&] {
        const ca::Transform3D t = g->transformInContext(context);
        return std::array<double, 16>{t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24, t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
    }());
    const QByteArray point = R"({"#r":"lx","#c":"KesAxisPointLayout_AnchoredLeading","axis":1,"leadingPosition":3})";
    const QByteArray sized = R"({"#r":"ly","#c":"KesAxisSizableLayout_AnchoredLeading","axis":2,"anchor":0,"leadingPosition":3,"dimension":5})";
    // The class of each layout is checked as well as its axis: a point layout for X has the right
    // axis but no dimension, so it is refused where a sizable one is needed.
    EXPECT_EQ(decode({R"({"#r":"g","#c":"KesGeometryRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"}})", point, sized}, &error), nullptr);
    EXPECT_FALSE(error.message.isEmpty());
    // Clears the message of the case before, which would otherwise satisfy the last check.
    error = KesError();
    EXPECT_EQ(decode({R"({"#r":"g","#c":"KesGeometryRect","layoutY":{"#r":"ly"}})", sized}, &error), nullptr);
    EXPECT_FALSE(error.message.isEmpty());
}

// ---- shapes

std::shared_ptr<const KesGeometryOval> oval(double start, double end, bool closed = true)
{
    // A box of 100 × 60 at the origin. Angles are in degrees, with 0 at the top and 90 at the
    // right edge, so they grow clockwise on screen.
    return std::make_shared<KesGeometryOval>(SAL::layoutForX(kesNum(0), kesNum(100)), SAL::layoutForY(kesNum(0), kesNum(60)), kesNum(0), kesNum(0),
                                             kesNum(0), kesNum(0), kesNum(1), kesNum(start), kesNum(end), closed);
}

std::vector<cg::Point> corners(const cg::PathRef &path)
{
    std::vector<cg::Point> points;
    // Closing a subpath adds no point of its own, and counting it would give a triangle four
    // corners. For curves only the end point is kept.
    for (const cg::PathElement &e : path->elements())
        if (e.type != cg::PathElementType::CloseSubpath) points.push_back(e.endPoint());
    return points;
}

TEST(KesGeometryShapes, OvalsDrawTheirArcAndFlipWithTheirSpan)
{
    KesLayoutTestContext context;
    const cg::Rect full = oval(0, 360)->boundsPathInContext(context)->pathBoundingBox();
    EXPECT_NEAR(full.size.width, 100, 1e-9);
    EXPECT_NEAR(full.size.height, 60, 1e-9);
    // The quarter pie from the top to the right edge, through the centre.
    const cg::Rect quarter = oval(0, 90)->boundsPathInContext(context)->pathBoundingBox();
    // The centre is (50, 30) and the radii are 50 and 30, so a closed quarter reaches from (50, 0)
    // to (100, 30).
    EXPECT_NEAR(quarter.origin.x, 50, 1e-9);
    EXPECT_NEAR(quarter.origin.y, 0, 1e-9);
    EXPECT_NEAR(quarter.size.width, 50, 1e-9);
    EXPECT_NEAR(quarter.size.height, 30, 1e-9);
    // Equal angles draw a sliver, not the whole oval.
    EXPECT_LT(oval(45, 45)->boundsPathInContext(context)->pathBoundingBox().size.width, 51);
    EXPECT_TRUE(oval(0, 90, false)->needsCenterStroke());
    EXPECT_FALSE(oval(0, 90)->needsCenterStroke());

    const KesPlane3D plane{{50, 0, 0}, {1, 0, 0}};
    struct Case {
        double s, e;
        KesAxis axis;
        double ns, ne;
    };
    // The arc's ends trade places. The new start is the old end mirrored, 360 − end about Y or 180
    // − end about X, brought into 0 to 360, and the new end is that start plus the old span. For
    // 30 to 300 about X, 180 − 300 = −120 becomes 240, and 240 + 270 = 510; mirroring the start
    // alone would give 150 and turn the span into −90.
    const Case cases[] = {
        {0, 90, KesAxis_Y, 270, 360},
        {0, 90, KesAxis_X, 90, 180},
        {200, 300, KesAxis_X, 240, 340},
        // The span survives the flip: 270 degrees stay 270 (not −90), and a full oval stays full.
        {30, 300, KesAxis_X, 240, 510},
        {0, 360, KesAxis_X, 180, 540},
        {0, 360, KesAxis_Y, 0, 360},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << "…" << c.e << " about " << c.axis);
        const auto flips = oval(c.s, c.e)->attributesForFlippingAboutAxis(c.axis, plane, context);
        const double ns = numberOf(flips->objectForKey(QStringLiteral("startAngle")));
        const double ne = numberOf(flips->objectForKey(QStringLiteral("endAngle")));
        EXPECT_DOUBLE_EQ(ns, c.ns);
        EXPECT_DOUBLE_EQ(ne, c.ne);
        EXPECT_TRUE(flips->objectForKey(QStringLiteral("anchorX")));
        const auto flipped = oval(0, 0)->changingAttributes(dict({{"startAngle", kesNum(ns)}, {"endAngle", kesNum(ne)}}));
        const cg::Rect box = flipped->boundsPathInContext(context)->pathBoundingBox();
        // A full oval fills its 100 × 60 box, an area of 6000. Had the two angles been reduced to
        // the same value, the oval would have shrunk to a sliver.
        if (c.e - c.s == 360) {
            EXPECT_NEAR(box.size.width * box.size.height, 6000, 1e-6);
        }
    }

    const auto g = oval(0, 90);
    const auto open = kes_cast<KesGeometryOval>(g->changingAttributes(dict({{"isClosed", ns::Number::numberWithBool(false)}, {"width", kesNum(10)}})));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isClosed());
    EXPECT_EQ(open->startAngle().get(), g->startAngle().get());
    EXPECT_DOUBLE_EQ(open->sizeInContext(context).width, 10);
    EXPECT_EQ(g->changingAttributes(dict({{"isClosed", ns::Number::numberWithBool(true)}})).get(), g.get());
    EXPECT_KES_ASSERTION(g->changingAttributes(dict({{"isClosed", ns::String::string(QStringLiteral("yes"))}})), "NSNumber");
}

TEST(KesGeometryShapes, PolygonsAndStarsAndTheirSides)
{
    KesLayoutTestContext context;
    const auto layoutX = [] { return SAL::layoutForX(kesNum(0), kesNum(100)); };
    const auto layoutY = [] { return SAL::layoutForY(kesNum(0), kesNum(100)); };
    const auto polygon = [&](unsigned long sides) {
        return std::make_shared<KesGeometryPolygon>(layoutX(), layoutY(), kesNum(0), kesNum(0), kesNum(0), kesNum(0), kesNum(1), sides);
    };
    // Corners lie on a circle of radius 50 about (50, 50), starting at the top and running
    // counterclockwise on screen. The second is at 90 + 120 = 210 degrees, so x = 50 − 43.30 ≈
    // 6.70 and y = 50 − 50 · sin 210° = 75.
    const std::vector<cg::Point> triangle = corners(polygon(3)->boundsPathInContext(context));
    ASSERT_EQ(triangle.size(), 3u);
    EXPECT_NEAR(triangle[0].x, 50, 1e-9);
    EXPECT_NEAR(triangle[0].y, 0, 1e-9);
    EXPECT_NEAR(triangle[1].x, 50 - 50 * std::sqrt(3) / 2, 1e-9);
    EXPECT_NEAR(triangle[1].y, 75, 1e-9);
    EXPECT_NEAR(triangle[2].x, 50 + 50 * std::sqrt(3) / 2, 1e-9);
    // Fewer than three stored sides draw a triangle rather than stopping.
    for (const unsigned long sides : {0ul, 1ul, 2ul}) EXPECT_EQ(corners(polygon(sides)->boundsPathInContext(context)).size(), 3u);
    const auto hexagon = kes_cast<KesGeometryPolygon>(polygon(3)->changingAttributes(dict({{"numberOfSides", ns::Number::numberWithInteger(6)}})));
    ASSERT_TRUE(hexagon);
    EXPECT_EQ(corners(hexagon->boundsPathInContext(context)).size(), 6u);
    // Adjusting keeps at least three sides.
    const auto adjusted = kes_cast<KesGeometryPolygon>(polygon(5)->adjustingAttributes(dict({{"numberOfSides", kesNum(1)}}), context));
    ASSERT_TRUE(adjusted);
    EXPECT_EQ(adjusted->numberOfSides(), 3u);

    const auto star = std::make_shared<KesGeometryStar>(layoutX(), layoutY(), kesNum(0), kesNum(0), kesNum(0), kesNum(0), kesNum(1), 5, kesNum(0.5));
    const std::vector<cg::Point> points = corners(star->boundsPathInContext(context));
    ASSERT_EQ(points.size(), 10u);
    // Outer and inner corners alternate, so five points make ten corners. The first inner one sits
    // half a step past the top, 90 + 360 / 10 = 126 degrees, at the ratio's share of the radius,
    // 0.5 · 50 = 25. That puts it near (35.3, 29.8).
    const double phi = KesDegreesToRadians(126);
    EXPECT_NEAR(points[1].x, 50 + std::cos(phi) * 25, 1e-9);
    EXPECT_NEAR(points[1].y, 50 - std::sin(phi) * 25, 1e-9);
    const auto fatter = kes_cast<KesGeometryStar>(star->changingAttributes(dict({{"innerRadiusRatio", kesNum(0.8)}, {"numberOfSides", ns::Number::numberWithInteger(7)}})));
    ASSERT_TRUE(fatter);
    EXPECT_EQ(fatter->numberOfSides(), 7u);
    EXPECT_DOUBLE_EQ(numberOf(fatter->innerRadiusRatio()), 0.8);
    // A flip mirrors position and anchor only: a triangle still points up.
    const auto flips = polygon(3)->attributesForFlippingAboutAxis(KesAxis_X, {{0, 50, 0}, {0, 1, 0}}, context);
    EXPECT_FALSE(flips->objectForKey(QStringLiteral("numberOfSides")));
}

TEST(KesGeometryCoding, HostileStoredFormsAreRefused)
{
    KesRegisterGeometryClasses();
    const auto layoutX = [] { return KesAxisSizableLayout_AnchoredLeading::layoutForX(kesNum(0), kesNum(100)); };
    const auto layoutY = [] { return KesAxisSizableLayout_AnchoredLeading::layoutForY(kesNum(0), kesNum(100)); };
    // The same scene time provider is put in four places, a layout position, an anchor, a rotation
    // and a scroll offset, and each is refused on decoding since it cannot be adjusted. Building
    // and encoding such objects works, so it is decoding that makes the check.
    const KesValueProviderPtr time = KesValueProvider_SceneTime::sceneTimeProvider();
    const auto polygon = [&](unsigned long sides) {
        return std::make_shared<KesGeometryPolygon>(layoutX(), layoutY(), kesNum(0), kesNum(0), kesNum(0), kesNum(0), kesNum(1), sides);
    };
    const auto star = [&](unsigned long sides) {
        return std::make_shared<KesGeometryStar>(layoutX(), layoutY(), kesNum(0), kesNum(0), kesNum(0), kesNum(0), kesNum(1), sides, kesNum(0.5));
    };
    // The stored texts of a well-formed object with one stored value replaced.
    const auto replacing = [](const KesObjectPtr &object, const char *from, const char *to) {
        std::vector<QByteArray> texts = kesEncodeStored(object);
        // If the text to replace were not there, the object would stay well formed and decode, and
        // the case would fail. A change in the stored spelling is therefore noticed rather than
        // passed over.
        for (QByteArray &text : texts) text.replace(from, to);
        return texts;
    };
    // The reason is a piece of the expected message, so that a case does not count as refused when
    // decoding stopped for some other cause.
    const struct {
        const char *name;
        std::vector<QByteArray> texts;
        const char *reason;
    } cases[] = {
        {"scene time as a layout position", kesEncodeStored(KesAxisPointLayout_AnchoredLeading::layoutForY(time)), "cannot adjust"},
        {"scene time as a sized layout's anchor", kesEncodeStored(std::make_shared<KesAxisSizableLayout_AnchoredLeading>(KesAxis_X, time, kesNum(0), kesNum(10))),
         "cannot adjust"},
        {"scene time as a rotation", kesEncodeStored(std::make_shared<KesGeometryRect>(layoutX(), layoutY(), kesNum(0), kesNum(0), kesNum(0), time, kesNum(1))),
         "cannot adjust"},
        {"scene time as a scroll offset", kesEncodeStored(KesAxisScrollWithDimension::scrollWithWidth(kesNum(300), time)), "cannot adjust"},
        {"10^8 polygon sides", replacing(polygon(5), "\"numberOfSides\":5", "\"numberOfSides\":100000000"), "sides"},
        {"10^8 star points", replacing(star(5), "\"numberOfSides\":5", "\"numberOfSides\":100000000"), "sides"},
        {"one side over the maximum", replacing(polygon(5), "\"numberOfSides\":5", "\"numberOfSides\":10001"), "sides"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.texts.empty());
        KesError error;
        EXPECT_EQ(kesDecodeFirst<KesObject>(c.texts, &error), nullptr);
        EXPECT_EQ(error.domain, KesCodingErrorDomain);
        EXPECT_TRUE(error.message.contains(QLatin1String(c.reason))) << error.message.toStdString();
    }
    // The maximum itself reads and draws.
    EXPECT_EQ(KesGeometryPolygonMaximumNumberOfSides, 10000u);
    KesError error;
    const auto most = kes_cast<KesGeometryPolygon>(decode(kesEncodeStored(polygon(KesGeometryPolygonMaximumNumberOfSides)), &error));
    ASSERT_TRUE(most) << error.message.toStdString();
    EXPECT_EQ(most->numberOfSides(), KesGeometryPolygonMaximumNumberOfSides);
    KesLayoutTestContext context;
    // At the limit each side is still drawn, so reading and drawing agree on 10000; one more is
    // refused above.
    EXPECT_EQ(corners(most->boundsPathInContext(context)).size(), KesGeometryPolygonMaximumNumberOfSides);
    // A count an edit stored beyond it draws no more than the maximum.
    const auto edited = kes_cast<KesGeometryPolygon>(polygon(5)->changingAttributes(dict({{"numberOfSides", ns::Number::numberWithInteger(100000000)}})));
    ASSERT_TRUE(edited);
    // An edit may store 100000000, and it is the drawing that stops at the maximum. The count that
    // tells how much is drawn is drawnNumberOfSides, not numberOfSides.
    EXPECT_EQ(edited->drawnNumberOfSides(), KesGeometryPolygonMaximumNumberOfSides);
}

TEST(KesGeometryShapes, CodingRoundTripsAndDamageIsAnError)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context;
    KesError error;
    // The oval always writes its transform keys and leaves out its own defaults.
    const auto texts = kesEncodeStored(oval(0, 360));
    const QByteArray all = joined(texts);
    // The scale is written here though it is 1, which a movable geometry leaves out. A full span
    // and a closed outline are the oval's own defaults, so the decoder has to restore them from
    // missing keys.
    EXPECT_TRUE(all.contains("\"scale\"")) << all.toStdString();
    EXPECT_FALSE(all.contains("\"endAngle\""));
    EXPECT_FALSE(all.contains("\"isClosed\""));
    const auto back = kes_cast<KesGeometryOval>(decode(texts, &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_DOUBLE_EQ(back->endAngleInContext(context), 360);
    EXPECT_TRUE(back->isClosed());
    const auto arc = kes_cast<KesGeometryOval>(decode(kesEncodeStored(oval(10, 200, false)), &error));
    ASSERT_TRUE(arc);
    EXPECT_DOUBLE_EQ(arc->startAngleInContext(context), 10);
    EXPECT_FALSE(arc->isClosed());

    // A ratio of 0.3 has no exact binary form, so it shows that the ratio is stored in single
    // precision; 0.5 would come back unchanged and hide it.
    const auto star = std::make_shared<KesGeometryStar>(SAL::layoutForX(kesNum(0), kesNum(10)), SAL::layoutForY(kesNum(0), kesNum(10)), kesNum(0),
                                                        kesNum(0), kesNum(0), kesNum(0), kesNum(1), 6, kesNum(0.3));
    const auto starBack = kes_cast<KesGeometryStar>(decode(kesEncodeStored(star), &error));
    ASSERT_TRUE(starBack) << error.message.toStdString();
    EXPECT_EQ(starBack->numberOfSides(), 6u);
    EXPECT_DOUBLE_EQ(numberOf(starBack->innerRadiusRatio()), 0.30000001192092896); // 0.3 as stored, in single precision

    const QByteArray lx = R"({"#r":"lx","#c":"KesAxisSizableLayout_AnchoredLeading","axis":1,"anchor":0,"leadingPosition":0,"dimension":100})";
    const QByteArray ly = R"({"#r":"ly","#c":"KesAxisSizableLayout_AnchoredLeading","axis":2,"anchor":0,"leadingPosition":0,"dimension":100})";
    // Without a number of sides a polygon decodes and draws a triangle.
    for (const char *text : {R"({"#r":"g","#c":"KesGeometryPolygon","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"}})",
                             R"({"#r":"g","#c":"KesGeometryStar","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"numberOfSides":-4,"innerRadiusRatio":0.5})"}) {
        const auto polygon = kes_cast<KesGeometryPolygon>(decode({QByteArray(text), lx, ly}, &error));
        ASSERT_TRUE(polygon) << error.message.toStdString();
        // A missing count and a negative one, −4, both read as 0, a value that drawing treats as
        // three. At least three corners are asked for, not exactly three, since a star draws two
        // corners for each point.
        EXPECT_EQ(polygon->numberOfSides(), 0u);
        EXPECT_GE(corners(polygon->boundsPathInContext(context)).size(), 3u);
    }
    // A star can do without its count but not without its inner radius ratio, and text where a
    // number belongs is refused instead of being read as 0.
    for (const char *text : {R"({"#r":"g","#c":"KesGeometryStar","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"numberOfSides":5})",
                             R"({"#r":"g","#c":"KesGeometryOval","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"startAngle":"top"})",
                             R"({"#r":"g","#c":"KesGeometryPolygon","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"numberOfSides":"five"})"}) {
        SCOPED_TRACE(text);
        error = KesError();
        EXPECT_EQ(decode({QByteArray(text), lx, ly}, &error), nullptr);
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST(KesGeometryShapes, RoundedRectanglesClampAndMirrorTheirCorners)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context;
    const auto rounded = [](double radius, unsigned long corners, long kind = KesCornerKind_Circular) {
        return std::make_shared<KesGeometryRoundRect>(SAL::layoutForX(kesNum(0), kesNum(100)), SAL::layoutForY(kesNum(0), kesNum(40)), kesNum(0),
                                                      kesNum(0), kesNum(0), kesNum(0), kesNum(1), kesNum(radius), corners, kind);
    };
    // A radius of 30 on a 100 × 40 rectangle draws corners of 20: the path starts 20 along the top.
    const cg::PathRef path = rounded(30, KesRoundedCorners_All)->boundsPathInContext(context);
    // The radius is limited to half the shorter side, 40 / 2 = 20; two corners of 30 would overlap
    // on the edges that are 40 high.
    EXPECT_NEAR(path->elements().front().points[0].x, 20, 1e-9);
    const cg::Rect box = path->pathBoundingBox();
    EXPECT_NEAR(box.size.width, 100, 1e-9);
    EXPECT_NEAR(box.size.height, 40, 1e-9);
    // No rounded corners, or a negative radius: the plain rectangle from (0, 0).
    for (const auto &g : {rounded(12, KesRoundedCorners_None), rounded(-5, KesRoundedCorners_All)}) {
        const cg::PathRef plain = g->boundsPathInContext(context);
        // With no corner to go round, the path starts at the very corner and has only straight
        // pieces, so both the start and the absence of curves are checked.
        EXPECT_EQ(plain->elements().front().points[0].x, 0);
        for (const cg::PathElement &e : plain->elements()) EXPECT_NE(e.type, cg::PathElementType::AddCurveToPoint);
    }
    EXPECT_FALSE(rounded(10, KesRoundedCorners_All, KesCornerKind_Continuous)->boundsPathInContext(context)->elements().empty());

    const KesPlane3D plane{{50, 0, 0}, {1, 0, 0}};
    const auto left = rounded(10, KesRoundedCorners_TopLeft | KesRoundedCorners_BottomLeft);
    const auto cornersAfter = [&](KesAxis axis) {
        return kes_cast<ns::Number>(left->attributesForFlippingAboutAxis(axis, plane, context)->objectForKey(QStringLiteral("roundedCorners")))->integerValue();
    };
    // The corners are a bit mask in which 5 is the two left corners, 10 the two right ones and 15
    // all. A flip about Y trades left for right, 5 to 10; a flip about X trades top for bottom,
    // which maps the left pair onto itself.
    EXPECT_EQ(cornersAfter(KesAxis_Y), 10);
    EXPECT_EQ(cornersAfter(KesAxis_X), 5);
    EXPECT_EQ(NSStringFromKesRoundedCorners(5), QStringLiteral("TopLeft+BottomLeft"));
    EXPECT_EQ(NSStringFromKesRoundedCorners(15), QStringLiteral("All"));
    EXPECT_EQ(NSStringFromKesRoundedCorners(0), QStringLiteral("None"));

    const auto changed = kes_cast<KesGeometryRoundRect>(left->changingAttributes(dict({{"roundedCorners", ns::Number::numberWithInteger(2)}, {"cornerRadius", kesNum(4)}})));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->roundedCorners(), 2u);
    EXPECT_DOUBLE_EQ(numberOf(changed->cornerRadius()), 4);
    // Adjusting keeps a radius at 0 or more.
    const auto adjusted = kes_cast<KesGeometryRoundRect>(left->adjustingAttributes(dict({{"cornerRadius", kesNum(-3)}}), context));
    ASSERT_TRUE(adjusted);
    EXPECT_DOUBLE_EQ(numberOf(adjusted->cornerRadius()), 0);

    // Coding: the transform keys are always written; a file without them reads them as their defaults.
    const QByteArray all = joined(kesEncodeStored(left));
    EXPECT_TRUE(all.contains("\"rotationZ\"")) << all.toStdString();
    KesError error;
    const auto back = kes_cast<KesGeometryRoundRect>(decode(kesEncodeStored(left), &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->roundedCorners(), 5u);
    EXPECT_DOUBLE_EQ(numberOf(back->cornerRadius()), 10);
    const QByteArray lx = R"({"#r":"lx","#c":"KesAxisSizableLayout_AnchoredLeading","axis":1,"anchor":0,"leadingPosition":0,"dimension":100})";
    const QByteArray ly = R"({"#r":"ly","#c":"KesAxisSizableLayout_AnchoredLeading","axis":2,"anchor":0,"leadingPosition":0,"dimension":100})";
    const auto bare = kes_cast<KesGeometryRoundRect>(decode({R"({"#r":"g","#c":"KesGeometryRoundRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"}})", lx, ly}, &error));
    ASSERT_TRUE(bare) << error.message.toStdString();
    // A missing corner mask means all four, 15, so the absent key must not be read as no corners.
    EXPECT_EQ(bare->roundedCorners(), 15u);
    EXPECT_DOUBLE_EQ(bare->scaleInContext(context).x, 1);
    error = KesError();
    EXPECT_EQ(decode({R"({"#r":"g","#c":"KesGeometryRoundRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"cornerRadius":"big"})", lx, ly}, &error), nullptr);
    EXPECT_FALSE(error.message.isEmpty());
}

// ---- 3D groups

TEST(KesGeometry3DTransform, SublayersKeepTheirDepthAndTheGroupHasNoSize)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context;
    const auto group = std::make_shared<KesGeometry3DTransform>(PAL::layoutForX(kesNum(5)), PAL::layoutForY(kesNum(6)), kesNum(0), kesNum(0),
                                                                kesNum(0), kesNum(0), kesNum(1));
    const auto layer = movable(10, 20, 40, {0, 0, 0});
    // The group's own position (5, 6) takes no part, as the transform leads into the group's space
    // and not beyond it. The depth of 40 survives here, while the rectangle below, which flattens,
    // brings it to 0.
    expectPoint(KesPoint3DApplyTransform({0, 0, 0}, layer->transformFromLayerToParent(*group, context)), {10, 20, 40});
    const auto rect = KesGeometryRect::geometryRect(0, 0, 100, 100);
    expectPoint(KesPoint3DApplyTransform({0, 0, 0}, layer->transformFromLayerToParent(*rect, context)), {10, 20, 0});
    // A group has no size to change, so a size edit answers the receiver and, in the combined
    // edit, only the position counts.
    EXPECT_EQ(group->adjustingSize({30, 30}, context).get(), group.get());
    const auto moved = group->adjustingPositionAndSize({7, 8, 0}, {300, 300}, context);
    ASSERT_TRUE(kes_isKind<KesGeometry3DTransform>(moved.get()));
    expectPoint(moved->positionInContext(context), {7, 8, 0});
    EXPECT_DOUBLE_EQ(moved->sizeInContext(context).width, 0);
    EXPECT_DOUBLE_EQ(group->sizeForSublayersInContext(context).height, 0);
    KesError error;
    const auto back = decode(kesEncodeStored(group), &error);
    // The group is built from the same parts as a movable geometry, so it is the class that must
    // survive storing for sublayers to keep their depth.
    ASSERT_TRUE(kes_isKind<KesGeometry3DTransform>(back.get())) << error.message.toStdString();
    EXPECT_FALSE(back->flattens3DContent());
}

// ---- path layers

// A polyline standing in for the bezier path model.
class TestPath final : public KesGeometryPathSource {
public:
    TestPath(std::vector<cg::Point> points, bool closed) : m_points(std::move(points)), m_closed(closed) {}
    cg::Rect bounds() const override
    {
        // Starting from opposite infinities lets the first point set all four edges. At least one
        // point is needed for a finite rectangle.
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const cg::Point &p : m_points) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return cg::Rect(x0, y0, x1 - x0, y1 - y0);
    }
    cg::PathRef cgPath() const override
    {
        cg::MutablePath path;
        path.addLines(m_points);
        if (m_closed) path.closeSubpath();
        return path.copy();
    }
    bool isAnyContourOpen() const override { return !m_closed; }
    bool isSimpleLine() const override { return m_points.size() == 2 && !m_closed; }
    KesGeometryPathSourcePtr sourceFlippingAboutAxis(KesAxis axis) const override
    {
        // Mirrors within the path's own bounds, so the bounds stay where they are and points only
        // trade sides: with points (0, 0) and (50, 50), a flip about Y gives (50, 0) and (0, 50).
        const cg::Rect b = bounds();
        std::vector<cg::Point> points;
        for (const cg::Point &p : m_points)
            points.push_back(axis == KesAxis_X ? cg::Point(p.x, 2 * b.origin.y + b.size.height - p.y) : cg::Point(2 * b.origin.x + b.size.width - p.x, p.y));
        return std::make_shared<TestPath>(points, m_closed);
    }
    KesGeometryPathSourcePtr sourceResizingToBounds(const cg::Rect &to) const override
    {
        // Takes each point as a fraction of the old bounds and lays it out in the new ones. An
        // axis without extent has no fraction, and its points go to the new leading edge instead
        // of dividing by 0.
        const cg::Rect b = bounds();
        std::vector<cg::Point> points;
        for (const cg::Point &p : m_points)
            points.push_back(cg::Point(to.origin.x + (b.size.width ? (p.x - b.origin.x) / b.size.width * to.size.width : 0),
                                       to.origin.y + (b.size.height ? (p.y - b.origin.y) / b.size.height * to.size.height : 0)));
        return std::make_shared<TestPath>(points, m_closed);
    }
    KesObjectPtr duplicate() const override { return std::make_shared<TestPath>(m_points, m_closed); }

private:
    std::vector<cg::Point> m_points;
    bool m_closed;
};

std::shared_ptr<const KesGeometryBezier> bezier(std::vector<cg::Point> points, bool closed = true)
{
    return std::make_shared<KesGeometryBezier>(PAL::layoutForX(kesNum(0)), PAL::layoutForY(kesNum(0)), kesNum(0), kesNum(0), kesNum(0), kesNum(0),
                                               kesNum(1), std::make_shared<TestPath>(std::move(points), closed), KesWindingRule_NonZero);
}

void expectRect(const cg::Rect &r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.origin.x, x, 1e-9);
    EXPECT_NEAR(r.origin.y, y, 1e-9);
    EXPECT_NEAR(r.size.width, w, 1e-9);
    EXPECT_NEAR(r.size.height, h, 1e-9);
}

TEST(KesGeometryBezier, ResizingScalesThePathAboutTheLayerOrigin)
{
    KesLayoutTestContext context;
    // The path spans 100 × 50 from (10, 20). Resizing to 200 × 100 doubles it about the layer's
    // origin, so the box starts at (20, 40) and the layer's position is not involved.
    const auto box = bezier({{10, 20}, {110, 20}, {110, 70}, {10, 70}});
    expectRect(box->adjustingSize({200, 100}, context)->contentBoundsInContext(context), 20, 40, 200, 100);
    const auto centred = bezier({{-50, -25}, {50, -25}, {50, 25}});
    // Across, the factor is 40 / 100 = 0.4 and down it is 40 / 50 = 0.8, which take −50 and −25
    // both to −20. A path around the origin stays around it.
    expectRect(centred->adjustingSize({40, 40}, context)->contentBoundsInContext(context), -20, -20, 40, 40);
    const auto vertical = bezier({{30, 0}, {30, 50}}, false);
    // No extent across: the left edge lands on the origin.
    const cg::Rect line = vertical->adjustingSize({10, 80}, context)->contentBoundsInContext(context);
    // A width of 0 has no factor that reaches 10, so x is treated apart from the height, which
    // scales by 80 / 50.
    EXPECT_DOUBLE_EQ(line.origin.x, 0);
    EXPECT_DOUBLE_EQ(line.size.height, 80);
    const auto placed = box->adjustingPositionAndSize({5, 6, 7}, {50, 25}, context);
    ASSERT_TRUE(kes_isKind<KesGeometryBezier>(placed.get()));
    expectPoint(placed->positionInContext(context), {5, 6, 7});
    // Content bounds are in the layer's own space. The halved path starts at (10 · 0.5, 20 · 0.5)
    // = (5, 10); the 5 is not the new x position, as the 10 beside a y position of 6 shows.
    expectRect(placed->contentBoundsInContext(context), 5, 10, 50, 25);
    EXPECT_KES_ASSERTION(box->adjustingPositionAndSize({NAN, 0, 0}, {1, 1}, context), "KesIsReal(position.x)");

    const auto segment = bezier({{0, 0}, {50, 50}}, false);
    EXPECT_DOUBLE_EQ(segment->sizeInContext(context).width, 50);
    EXPECT_FALSE(segment->hasArea());
    EXPECT_TRUE(segment->needsCenterStroke());
    EXPECT_TRUE(box->hasArea());
    EXPECT_FALSE(box->needsCenterStroke());

    // A flip answers the mirrored path with the position and rotations.
    const auto flips = segment->attributesForFlippingAboutAxis(KesAxis_Y, {{100, 0, 0}, {1, 0, 0}}, context);
    EXPECT_DOUBLE_EQ(numberOf(flips->objectForKey(QStringLiteral("left"))), 200);
    const auto mirrored = kes_cast<KesGeometryPathSource>(flips->objectForKey(QStringLiteral("path")));
    ASSERT_TRUE(mirrored);
    // The path is mirrored within its own bounds, 0 to 50, so its first point moves from x = 0 to
    // 50, apart from the position, which the plane takes from 0 to 200.
    EXPECT_EQ(mirrored->cgPath()->elements().front().points[0].x, 50);

    const auto evenOdd = kes_cast<KesGeometryBezier>(box->changingAttributes(dict({{"windingRule", ns::Number::numberWithInteger(1)}})));
    ASSERT_TRUE(evenOdd);
    EXPECT_EQ(evenOdd->windingRule(), KesWindingRule_EvenOdd);
    EXPECT_EQ(evenOdd->path().get(), box->path().get());
    EXPECT_KES_ASSERTION(box->changingAttributes(dict({{"path", kesNum(3)}})), "KesPath");
    EXPECT_EQ(box->replacingPath(box->path()).get(), box.get());
    EXPECT_NE(kes_cast<KesGeometryBezier>(box->duplicate())->path().get(), box->path().get());
}

TEST(KesGeometryBezier, StoredPathsMustBePaths)
{
    KesRegisterGeometryClasses();
    const QByteArray lx = R"({"#r":"lx","#c":"KesAxisPointLayout_AnchoredLeading","axis":1,"leadingPosition":3})";
    const QByteArray ly = R"({"#r":"ly","#c":"KesAxisPointLayout_AnchoredLeading","axis":2,"leadingPosition":4})";
    KesError error;
    EXPECT_EQ(decode({R"({"#r":"g","#c":"KesGeometryBezier","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"path":{"#r":"lx"},"windingRule":1})", lx, ly},
                     &error),
              nullptr);
    EXPECT_FALSE(error.message.isEmpty());
    // Without a path the layer has empty bounds and no outline.
    error = KesError();
    const auto empty = kes_cast<KesGeometryBezier>(
        decode({R"({"#r":"g","#c":"KesGeometryBezier","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"windingRule":1})", lx, ly}, &error));
    ASSERT_TRUE(empty) << error.message.toStdString();
    KesLayoutTestContext context;
    EXPECT_EQ(empty->windingRule(), KesWindingRule_EvenOdd);
    // Callers have to allow for a null outline, since a geometry without a path is valid.
    EXPECT_EQ(empty->boundsPathInContext(context), nullptr);
    EXPECT_DOUBLE_EQ(empty->sizeInContext(context).width, 0);
}

// ---- scroll areas

std::shared_ptr<const KesGeometryScrollRect> scrollArea(double width, double height, KesAxisScrollPtr x, KesAxisScrollPtr y)
{
    // The x and y scrolls may each be null, which leaves that axis without scrolling; the layer's
    // width and height are the viewport.
    return std::make_shared<KesGeometryScrollRect>(SAL::layoutForX(kesNum(0), kesNum(width)), SAL::layoutForY(kesNum(0), kesNum(height)), kesNum(0),
                                                   kesNum(0), kesNum(0), kesNum(0), kesNum(1), std::move(x), std::move(y));
}

TEST(KesGeometryScrollRect, ContentSizeAndOffsetCarryTheSublayers)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context;
    const auto vertical = scrollArea(100, 200, nullptr, KesAxisScrollWithDimension::scrollWithHeight(kesNum(600), kesNum(40)));
    EXPECT_EQ(vertical->scrollingKind(), KesScrollingKind_VerticalDimension);
    EXPECT_DOUBLE_EQ(vertical->scrollSizeInContext(context).width, 100);
    EXPECT_DOUBLE_EQ(vertical->scrollSizeInContext(context).height, 600);
    EXPECT_DOUBLE_EQ(vertical->scrollOffsetInContext(context).x, 0);
    // Sublayers are laid out in the content, 600 high, and not in the viewport of 200.
    EXPECT_DOUBLE_EQ(vertical->sizeForSublayersInContext(context).height, 600);
    // The sublayers move 40 points up: a child at the origin shows at −40.
    expectPoint(KesPoint3DApplyTransform({0, 0, 0}, movable(0, 0, 0, {0, 0, 0})->transformFromLayerToParent(*vertical, context)), {0, -40, 0});
    // The invertable form keeps the scroll offset, which a move back undoes, whereas the scene's
    // leaves its perspective out.
    EXPECT_DOUBLE_EQ(vertical->invertableSubgeometryTransformInContext(context).m42, -40);

    // Pages count from 1 and are as wide as the viewport: four of 320 make 1280, and page 2 starts
    // at (2 − 1) · 320 = 320.
    const auto paging = scrollArea(320, 100, KesAxisScrollWithPaging::scrollWithHorizontalPageCount(4, kesNum(2)), nullptr);
    EXPECT_EQ(paging->scrollingKind(), KesScrollingKind_HorizontalPaging);
    EXPECT_DOUBLE_EQ(paging->scrollSizeInContext(context).width, 1280);
    EXPECT_DOUBLE_EQ(paging->scrollOffsetInContext(context).x, 320);
    EXPECT_EQ(scrollArea(1, 1, KesAxisScrollWithPaging::scrollWithHorizontalPageCount(1, kesNum(1)),
                         KesAxisScrollWithPaging::scrollWithVerticalPageCount(2, kesNum(1)))->scrollingKind(),
              KesScrollingKind_BothPaging);

    // Edits by attribute name, with the kinds' limits when adjusted.
    const auto scrolled = kes_cast<KesGeometryScrollRect>(paging->adjustingAttributes(dict({{"scrollPageX", kesNum(50)}}), context));
    ASSERT_TRUE(scrolled);
    // Adjusting limits page 50 to 30, which gives (30 − 1) · 320. The limit comes from the
    // attribute's kind and not from the four pages here.
    EXPECT_DOUBLE_EQ(scrolled->scrollOffsetInContext(context).x, 29 * 320);
    const auto more = kes_cast<KesGeometryScrollRect>(paging->changingAttributes(dict({{"scrollHorizontalPageCount", ns::Number::numberWithInteger(6)}})));
    ASSERT_TRUE(more);
    EXPECT_DOUBLE_EQ(more->scrollSizeInContext(context).width, 1920);
    EXPECT_EQ(more->layoutX().get(), paging->layoutX().get());
    EXPECT_EQ(paging->changingAttributes(dict({{"scrollOffsetY", kesNum(3)}})).get(), paging.get());
    // The eleven of a resizable geometry and two more for its one scroll.
    EXPECT_EQ(vertical->attributes().size(), 13u);
    EXPECT_KES_ASSERTION(vertical->valueForAxisAttribute(KesAxisAttribute_Dimension, KesAxis_None, context), "axis != KesAxis_None");
    EXPECT_KES_ASSERTION(KesAxisScrollWithPaging::scrollWithVerticalPageCount(0, kesNum(1)), "pageCount > 0");

    // Coding round trips; damaged scrolls are errors.
    KesError error;
    for (const auto &g : {vertical, paging}) {
        const auto back = kes_cast<KesGeometryScrollRect>(decode(kesEncodeStored(g), &error));
        ASSERT_TRUE(back) << error.message.toStdString();
        EXPECT_EQ(back->scrollingKind(), g->scrollingKind());
        EXPECT_DOUBLE_EQ(back->scrollSizeInContext(context).width, g->scrollSizeInContext(context).width);
        EXPECT_DOUBLE_EQ(back->scrollOffsetInContext(context).y, g->scrollOffsetInContext(context).y);
    }
    const QByteArray lx = R"({"#r":"lx","#c":"KesAxisSizableLayout_AnchoredLeading","axis":1,"anchor":0,"leadingPosition":0,"dimension":100})";
    const QByteArray ly = R"({"#r":"ly","#c":"KesAxisSizableLayout_AnchoredLeading","axis":2,"anchor":0,"leadingPosition":0,"dimension":100})";
    // In turn: no scroll at all, a page count of 0, a scroll for Y in the X slot, and text for an
    // offset. The layouts around them are well formed, so the refusal comes from the scroll.
    const std::vector<std::vector<QByteArray>> bad = {
        {R"({"#r":"g","#c":"KesGeometryScrollRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"}})", lx, ly},
        {R"({"#r":"g","#c":"KesGeometryScrollRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"scrollX":{"#r":"s"}})", lx, ly,
         R"({"#r":"s","#c":"KesAxisScrollWithPaging","axis":1,"page":1,"pageCount":0})"},
        {R"({"#r":"g","#c":"KesGeometryScrollRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"scrollX":{"#r":"s"}})", lx, ly,
         R"({"#r":"s","#c":"KesAxisScrollWithDimension","axis":2,"offset":0,"dimension":10})"},
        {R"({"#r":"g","#c":"KesGeometryScrollRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"scrollY":{"#r":"s"}})", lx, ly,
         R"({"#r":"s","#c":"KesAxisScrollWithDimension","axis":2,"offset":"top","dimension":10})"},
    };
    for (const auto &texts : bad) {
        SCOPED_TRACE(texts.front().toStdString());
        error = KesError();
        EXPECT_EQ(decode(texts, &error), nullptr);
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST(KesGeometryScrollRect, MovingContentEdgesAndChangingKinds)
{
    KesLayoutTestContext context;
    const KesSize2D viewport{100, 100};
    const auto scroll = KesAxisScrollWithDimension::scrollWithWidth(kesNum(300), kesNum(50));
    // Positive distances shrink the content from its leading edge. The move stops at the offset,
    // so 80 acts as 50: width 300 − 50 = 250, offset 50 − 50 = 0. Moving by −20 adds 20 to both,
    // 320 and 70, which keeps the visible part in place.
    const auto leading = [&](double d) { return scroll->attributeAdjustmentDictionaryForMovingMinEdge(true, viewport, d, context); };
    EXPECT_DOUBLE_EQ(numberOf(leading(80)->objectForKey(QStringLiteral("scrollWidth"))), 250);
    EXPECT_DOUBLE_EQ(numberOf(leading(80)->objectForKey(QStringLiteral("scrollOffsetX"))), 0);
    EXPECT_DOUBLE_EQ(numberOf(leading(-20)->objectForKey(QStringLiteral("scrollWidth"))), 320);
    EXPECT_DOUBLE_EQ(numberOf(leading(-20)->objectForKey(QStringLiteral("scrollOffsetX"))), 70);
    const auto trailing = scroll->attributeAdjustmentDictionaryForMovingMinEdge(false, viewport, -200, context);
    // The trailing edge cannot come closer than the end of the visible part, 50 + 100 = 150, so
    // the move by −200 stops there and not at 100. The offset stays as it was and is left out of
    // the dictionary.
    EXPECT_DOUBLE_EQ(numberOf(trailing->objectForKey(QStringLiteral("scrollWidth"))), 150);
    EXPECT_FALSE(trailing->objectForKey(QStringLiteral("scrollOffsetX")));

    const auto pages = KesAxisScrollWithPaging::scrollWithHorizontalPageCount(3, kesNum(2));
    const auto front = pages->attributeAdjustmentDictionaryForMovingMinEdge(true, viewport, -100, context);
    // Moving the front out by 100, one viewport, adds one page. The current page goes from 2 to 3
    // so the same content remains in view.
    EXPECT_EQ(kes_cast<ns::Number>(front->objectForKey(QStringLiteral("scrollHorizontalPageCount")))->integerValue(), 4);
    EXPECT_DOUBLE_EQ(numberOf(front->objectForKey(QStringLiteral("scrollPageX"))), 3);

    const auto both = scrollArea(100, 100, KesAxisScrollWithDimension::scrollWithWidth(kesNum(250), kesNum(0)),
                                 KesAxisScrollWithDimension::scrollWithHeight(kesNum(100), kesNum(0)));
    EXPECT_EQ(both->convertingToScrollingKind(KesScrollingKind_BothDimension, context).get(), both.get());
    const auto paged = kes_cast<KesGeometryScrollRect>(both->convertingToScrollingKind(KesScrollingKind_BothPaging, context));
    ASSERT_TRUE(paged);
    const auto x = kes_cast<KesAxisScrollWithPaging>(paged->scrollX());
    const auto y = kes_cast<KesAxisScrollWithPaging>(paged->scrollY());
    ASSERT_TRUE(x && y);
    // 250 / 100 is 2.5 and is rounded up to 3 pages so that all content fits. An offset of 0 is
    // page 1, and 100 / 100 gives a single page down.
    EXPECT_EQ(x->pageCount(), 3);
    EXPECT_DOUBLE_EQ(numberOf(x->page()), 1);
    EXPECT_EQ(y->pageCount(), 1);
    // A partly scrolled offset of 150 becomes page 3; dropping an axis removes its scroll.
    const auto scrolled = scrollArea(100, 100, KesAxisScrollWithDimension::scrollWithWidth(kesNum(250), kesNum(150)), nullptr);
    const auto horizontal = kes_cast<KesGeometryScrollRect>(scrolled->convertingToScrollingKind(KesScrollingKind_HorizontalPaging, context));
    // The offset is 150 / 100 = 1.5 pages in, so 1 + 1.5 = 2.5, which goes to the higher page, 3.
    EXPECT_DOUBLE_EQ(numberOf(kes_cast<KesAxisScrollWithPaging>(horizontal->scrollX())->page()), 3);
    const auto vertical = kes_cast<KesGeometryScrollRect>(both->convertingToScrollingKind(KesScrollingKind_VerticalDimension, context));
    EXPECT_EQ(vertical->scrollX(), nullptr);
    EXPECT_EQ(vertical->scrollY().get(), both->scrollY().get());
}

// ---- factories

TEST(KesGeometryFactories, EveryKindIsCompleteWithDefaults)
{
    KesLayoutTestContext context(400);
    using F = KesGeometryFactories;
    const auto size = [&](const KesGeometryPtr &g) { return g->sizeInContext(context); };
    const auto roundRect = F::geometryRoundRect(kesNum(0), kesNum(0), kesNum(50), kesNum(50), kesNum(0), KesRoundedCorners_All, KesCornerKind_Continuous);
    EXPECT_EQ(roundRect->cornerKind(), KesCornerKind_Continuous);
    EXPECT_DOUBLE_EQ(size(roundRect).width, 50);
    const auto ovalGeometry = F::geometryOval(kesNum(0), kesNum(0), kesNum(50), kesNum(50));
    EXPECT_DOUBLE_EQ(ovalGeometry->endAngleInContext(context), 360);
    EXPECT_TRUE(ovalGeometry->isClosed());
    EXPECT_EQ(F::geometryStar(kesNum(0), kesNum(0), kesNum(50), kesNum(50), 5, 0.5)->numberOfSides(), 5u);
    EXPECT_EQ(F::geometryPolygon(kesNum(0), kesNum(0), kesNum(50), kesNum(50), 5)->numberOfSides(), 5u);
    const auto segment = F::geometryBezier(kesNum(0), kesNum(0), std::make_shared<TestPath>(std::vector<cg::Point>{{0, 0}, {50, 50}}, false),
                                           KesWindingRule_EvenOdd);
    EXPECT_DOUBLE_EQ(size(segment).height, 50);
    EXPECT_FALSE(segment->hasArea());
    EXPECT_FALSE(F::geometry3DTransform(kesNum(0), kesNum(0))->flattens3DContent());
    // In memory both scrolls may be absent, while a stored area without either is refused.
    const auto neither = F::geometryScrollRect(kesNum(0), kesNum(0), kesNum(50), kesNum(50), false, false);
    EXPECT_EQ(neither->scrollX(), nullptr);
    EXPECT_EQ(neither->scrollY(), nullptr);
    const auto down = F::geometryScrollRect(kesNum(0), kesNum(0), kesNum(50), kesNum(50), false, true);
    EXPECT_EQ(down->scrollingKind(), KesScrollingKind_VerticalDimension);
    // The content starts at twice the viewport, 2 · 50 = 100, so there is something to scroll.
    EXPECT_DOUBLE_EQ(down->scrollSizeInContext(context).height, 100);
    EXPECT_TRUE(F::geometryScene(0, 0, 375, 812)->hasPerspective());
    const auto placed = F::geometryBezier({1, 2, 3}, {4, 5, 6}, 2, nullptr, KesWindingRule_NonZero);
    expectPoint(placed->positionInContext(context), {1, 2, 3});
    EXPECT_DOUBLE_EQ(placed->rotationInContext(context).y, 5);

    // A shape turned into a path keeps its place and shares its transform providers.
    const auto source = std::make_shared<KesGeometryRect>(std::make_shared<SFM>(KesAxis_X, kesNum(0.5), kesNum(10), kesNum(20)),
                                                          SAL::layoutForY(kesNum(30), kesNum(40)), kesNum(7), kesNum(0), kesNum(0), kesNum(15), kesNum(2));
    // The rectangle's fixed margins need a parent to give a position: at 400 the layer is 370
    // wide, and its anchor lies at x = 10 + 185 = 195. The path layer has no margins to resolve
    // later, so the place is worked out here with the context.
    const auto converted = F::geometryBezierFromGeometry(source, nullptr, KesWindingRule_NonZero, context);
    expectPoint(converted->positionInContext(context), source->positionInContext(context));
    // Sharing the providers and not their present values means an animated rotation or scale would
    // stay animated.
    EXPECT_EQ(converted->rotationZ().get(), source->rotationZ().get());
    EXPECT_EQ(converted->scale().get(), source->scale().get());
}

} // namespace
