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
#include "KesGeometryLayerFixtures.h"
#include "KesTestSupport.h"
#include "animation/KesValueProvider_SceneTime.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "KesTestNear.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kes_geometry_layers;

namespace {

using PAL = KesAxisPointLayout_AnchoredLeading;
using PFP = KesAxisPointLayout_FloatingPosition;

// A transformable layer with a size and an anchor of its own, as a resizable layer has.
class SizedGeometry final : public KesGeometryTransformable {
public:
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

struct Parent final : KesSubgeometryTransformer {
    bool flattens = true;
    ca::Transform3D sub;
    ca::Transform3D subgeometryTransformInContext(const KesLayoutContext &) const override { return sub; }
    ca::Transform3D invertableSubgeometryTransformInContext(const KesLayoutContext &) const override { return ca::Transform3D::identity(); }
    bool flattens3DContent() const override { return flattens; }
};

} // namespace

TEST(KesGeometryTransform, ComposesScaleThenRotationsXYZThenTranslation)
{
    KesLayoutTestContext context;
    // Hand-computed rows (images of the axes) for quarter turns: Rx·Rz maps x→y, y→z, z→x.
    EXPECT_TRUE(kesNear(movable(0, 0, 0, {90, 0, 90})->transformInContext(context), ca::Transform3D{0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}, 1e-12));
    // Rx·Ry·Rz for (90, 90, 90): x→−z, y→y, z→x; scaled by 2 and moved to (5, 6, 7).
    EXPECT_TRUE(kesNear(movable(5, 6, 7, {90, 90, 90}, 2)->transformInContext(context), ca::Transform3D{0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 5, 6, 7, 1}, 1e-12));
    // A general angle: S·Rx(30) then the move.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    EXPECT_TRUE(kesNear(movable(1, 2, 3, {30, 0, 0}, 3)->transformInContext(context), ca::Transform3D{3, 0, 0, 0, 0, 3 * c, 3 * s, 0, 0, -3 * s, 3 * c, 0, 1, 2, 3, 1}, 1e-12));

    // Points: a quarter turn in the plane about the origin of a movable layer.
    const ca::Transform3D t = movable(10, 20, 0, {0, 0, 90})->transformInContext(context);
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({1, 0, 0}, t), {10, 21, 0}));
    // X applies before Z: the other order would give (−1, 0, 0).
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({0, 1, 0}, movable(0, 0, 0, {90, 0, 90})->transformInContext(context)), {0, 0, 1}));
}

TEST(KesGeometryTransform, ScalesAndRotatesAboutTheAnchor)
{
    KesLayoutTestContext context;
    const SizedGeometry scaled({200, 300, 0}, {100, 50}, {0.5, 0.5}, {0, 0, 0}, 2);
    const ca::Transform3D t = scaled.transformInContext(context);
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({50, 25, 0}, t), {200, 300, 0}));
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({100, 50, 0}, t), {300, 350, 0}));
    EXPECT_TRUE(kesNear(scaled.transformFromOriginToAnchorInContext(context), ca::Transform3D{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -50, -25, 0, 1}, 1e-12));
    // Without a size the anchor does nothing.
    EXPECT_TRUE(SizedGeometry({0, 0, 0}, {0, 0}, {0.7, 0.3}, {0, 0, 0}, 1).transformFromOriginToAnchorInContext(context).isIdentity());
    // A quarter turn about the top-right anchor keeps that corner in place.
    const SizedGeometry turned({100, 0, 0}, {100, 50}, {1, 0}, {0, 0, 90}, 1);
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({100, 0, 0}, turned.transformInContext(context)), {100, 0, 0}));
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({0, 0, 0}, turned.transformInContext(context)), {100, -100, 0}));
}

TEST(KesGeometryTransform, IntoTheParentFlattensUnlessTheParentKeepsDepth)
{
    KesLayoutTestContext context;
    const auto lifted = movable(10, 20, 30, {0, 45, 0}, 3);
    Parent flat;
    flat.sub = ca::Transform3D::makeTranslation(1, 1, 0);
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
    EXPECT_NEAR(KesPoint3DApplyTransform({0, 0, 0}, lifted->invertableTransformFromLayerToParent(flat, context)).z, 30, 1e-9);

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
    for (const double parent : {0.0, 200.0, 640.0}) {
        KesLayoutTestContext context(parent);
        EXPECT_TRUE(kesNear(g->positionInContext(context), {parent / 4, 30, 0}));
        const ca::Transform3D t = g->transformInContext(context);
        EXPECT_DOUBLE_EQ(t.m41, parent / 4);
        EXPECT_DOUBLE_EQ(g->valueForAxisAttribute(KesAxisAttribute_RelativePosition, KesAxis_X, context), 0.25);
    }
    // Moving it to 50 in a parent of 400 keeps it floating, at an eighth.
    KesLayoutTestContext context(400);
    const auto moved = kes_cast<KesGeometryMovable>(g->adjustingPosition({50, 30, 0}, context));
    ASSERT_TRUE(moved);
    EXPECT_TRUE(kes_isKind<PFP>(moved->layoutX().get()));
    EXPECT_DOUBLE_EQ(moved->positionInContext(context).x, 50);
    EXPECT_EQ(moved->layoutY().get(), g->layoutY().get());
}
