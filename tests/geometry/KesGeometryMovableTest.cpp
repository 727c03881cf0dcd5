/*
 * Checks a geometry that is placed by one point layout per axis and carries a depth, three
 * rotations and one scale, but no size. Edits hand back either a new geometry or, when nothing
 * changes, the receiver itself, so many checks compare pointers rather than values. Positions,
 * rotations and scales are read through a layout context, which supplies the parent size and the
 * time. The last test turns to a 3D group built from the same arguments and checks what becomes of
 * the depth of its sublayers.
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

} // namespace

TEST(KesGeometryMovable, FlippingMirrorsThePositionAndRotations)
{
    KesLayoutTestContext context;
    // The plane stands at x = 100 and faces along x, so a point at x = 30 lands at 2 * 100 - 30 =
    // 170, while its top stays 40.
    const KesPlane3D plane{{100, 0, 0}, {1, 0, 0}};
    struct Case {
        KesRotation3D r;
        KesRotation3D flipped;
    };
    // A rotation about Z changes sign. For 170 the answer is 190 and not -170: both give the same
    // direction, but 190 lies 20 degrees from the start value and -170 lies 340 away.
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
        // A rotation of 0 has to come back within [-90, 90) and one of 100 within [90, 270). The
        // upper end is excluded, so an angle belongs to one window.
        const double low = ry < 90 ? -90 : 90;
        EXPECT_GE(flipped, low);
        EXPECT_LT(flipped, low + 180);
    }
}

TEST(KesGeometryMovable, CoplanarityLooksAtZAndTheTiltsOnly)
{
    KesLayoutTestContext context;
    // A depth of 0.00005 still counts as lying in the parent plane and 0.001 no longer does, so
    // the comparison has a tolerance between the two. The turn about Z and the scale of 3 keep the
    // layer in its plane.
    EXPECT_TRUE(movable(0, 0, 0.00005, {0, 0, 45}, 3)->isCoplanarWithParentInContext(context));
    EXPECT_FALSE(movable(0, 0, 0.001, {0, 0, 0})->isCoplanarWithParentInContext(context));
    EXPECT_FALSE(movable(0, 0, 0, {0, 10, 0})->isCoplanarWithParentInContext(context));
    // The scale is animated from 1 to 2 here. Scaling moves nothing out of the plane, so the
    // answer holds for the whole animation and needs no context.
    const auto scaling = std::make_shared<KesGeometryMovable>(PAL::layoutForX(kesNum(0)), PAL::layoutForY(kesNum(0)), kesNum(0), kesNum(0),
                                                              kesNum(0), kesNum(0), keyframed(1, 2));
    EXPECT_TRUE(scaling->isAlwaysCoplanarWithParent());
    const auto lifting = std::make_shared<KesGeometryMovable>(PAL::layoutForX(kesNum(0)), PAL::layoutForY(kesNum(0)), keyframed(0, 10), kesNum(0),
                                                              kesNum(0), kesNum(0), kesNum(1));
    EXPECT_TRUE(lifting->isCoplanarWithParentInContext(context)); // z is 0 at time 0
    // The depth runs from 0 to 10, so being flat at one time is not enough for the answer that
    // covers all times.
    EXPECT_FALSE(lifting->isAlwaysCoplanarWithParent());
}

TEST(KesGeometryMovable, EditsAnswerTheReceiverWhenNothingChanges)
{
    KesLayoutTestContext context(300);
    const auto g = movable(30, 40, 0, {0, 0, 0});
    // Neither an empty dictionary nor an attribute this geometry does not have, such as a width,
    // may produce a copy.
    EXPECT_EQ(g->adjustingAttributes(dict({}), context).get(), g.get());
    EXPECT_EQ(g->adjustingAttributes(dict({{"width", kesNum(4)}}), context).get(), g.get());
    EXPECT_EQ(g->changingAttributes(dict({{"z", g->z()}})).get(), g.get());
    // There is no width to make flexible, and the X layout is already anchored on the left, so
    // both toggles leave the geometry alone.
    EXPECT_EQ(g->togglingAxisLayout(KesResizingToggle_Width, true, context).get(), g.get());
    EXPECT_EQ(g->togglingAxisLayout(KesResizingToggle_Left, false, context).get(), g.get());
    EXPECT_TRUE(kesNear(g->adjustingPosition({30, 40, 0}, context)->positionInContext(context), {30, 40, 0}));

    // One change clones once and shares the rest.
    const auto turned = kes_cast<KesGeometryMovable>(g->changingAttributes(dict({{"rotationZ", kesNum(15)}, {"left", kesNum(7)}})));
    ASSERT_TRUE(turned);
    EXPECT_DOUBLE_EQ(turned->rotationInContext(context).z, 15);
    EXPECT_DOUBLE_EQ(turned->positionInContext(context).x, 7);
    // The edit named left and rotationZ, so the Y layout and the scale are the same objects in
    // both geometries. Sharing them relies on nobody changing them in place.
    EXPECT_EQ(turned->layoutY().get(), g->layoutY().get());
    EXPECT_EQ(turned->scale().get(), g->scale().get());
    // Seven fits the constructor: two positions, the depth, three rotations and the scale.
    EXPECT_EQ(g->attributes().size(), 7u);
    EXPECT_DOUBLE_EQ(numberOf(g->attributeValueForName(QStringLiteral("top"))), 40);

    // The position, rotation and scale edit goes through the attribute kinds.
    const auto all = g->adjustingPosition({1, 2, 3}, {10, 20, 30}, 4, context);
    EXPECT_TRUE(kesNear(all->positionInContext(context), {1, 2, 3}));
    EXPECT_DOUBLE_EQ(all->rotationInContext(context).y, 20);
    // The single scale value of 4 applies to each axis, z included.
    EXPECT_DOUBLE_EQ(all->scaleInContext(context).z, 4);

    // Pins: the right pin turns the leading layout into a trailing one, measured in the parent.
    const auto pinned = g->togglingAxisLayout(KesResizingToggle_Right, false, context);
    // In a parent 300 wide the point at x = 30 is 270 away from the right edge. The kind of the
    // layout changes, but the resolved position has to stay 30.
    EXPECT_TRUE(kes_isKind<KesAxisPointLayout_AnchoredTrailing>(pinned->axisLayoutForAxis(KesAxis_X).get()));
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
    // The layouts are copied, not shared, so the pointers differ although the position they give
    // is the same.
    EXPECT_NE(taken->layoutX().get(), other->layoutX().get());
    EXPECT_DOUBLE_EQ(taken->positionInContext(context).y, 6);
    EXPECT_EQ(g->takeLayoutFromGeometry(KesGeometryScene::geometrySceneWithX(0, 0, 10, 10)).get(), g.get());
    // Handing the X layout over for both axes has to assert instead of building a geometry without
    // a Y layout.
    EXPECT_KES_ASSERTION(g->replacingAxisLayoutX(g->layoutX(), g->layoutX()), "You have a typo there.");
    EXPECT_KES_ASSERTION(g->changingAttributes(dict({{"z", ns::String::string(QStringLiteral("up"))}})), "KesIsValueProvider(provider)");
    // Without an axis a movable geometry answers null, whereas a resizable one answers itself, so
    // callers have to allow for both.
    EXPECT_EQ(g->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, KesAxis_None, 3, context), nullptr);
    // The base answers nothing that only its members know.
    EXPECT_KES_ASSERTION(g->boundsPathInContext(context), "Abstract method");
}

TEST(KesGeometry3DTransform, SublayersKeepTheirDepthAndTheGroupHasNoSize)
{
    // The stored form names classes as text, so the classes are registered before the decoding at
    // the end of the test.
    KesRegisterGeometryClasses();
    KesLayoutTestContext context;
    const auto group = std::make_shared<KesGeometry3DTransform>(PAL::layoutForX(kesNum(5)), PAL::layoutForY(kesNum(6)), kesNum(0), kesNum(0),
                                                                kesNum(0), kesNum(0), kesNum(1));
    const auto layer = movable(10, 20, 40, {0, 0, 0});
    // The same layer is placed under two parents. The group keeps its depth of 40, while the
    // rectangle flattens its sublayers and brings z down to 0.
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({0, 0, 0}, layer->transformFromLayerToParent(*group, context)), {10, 20, 40}));
    const auto rect = KesGeometryRect::geometryRect(0, 0, 100, 100);
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({0, 0, 0}, layer->transformFromLayerToParent(*rect, context)), {10, 20, 0}));
    EXPECT_EQ(group->adjustingSize({30, 30}, context).get(), group.get());
    // The position is taken over and the size of 300 by 300 is dropped, so the group still
    // measures 0.
    const auto moved = group->adjustingPositionAndSize({7, 8, 0}, {300, 300}, context);
    ASSERT_TRUE(kes_isKind<KesGeometry3DTransform>(moved.get()));
    EXPECT_TRUE(kesNear(moved->positionInContext(context), {7, 8, 0}));
    EXPECT_DOUBLE_EQ(moved->sizeInContext(context).width, 0);
    EXPECT_DOUBLE_EQ(group->sizeForSublayersInContext(context).height, 0);
    KesError error;
    const auto back = decode(kesEncodeStored(group), &error);
    ASSERT_TRUE(kes_isKind<KesGeometry3DTransform>(back.get())) << error.message.toStdString();
    EXPECT_FALSE(back->flattens3DContent());
}
