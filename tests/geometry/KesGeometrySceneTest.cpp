/*
 * Checks the scene, the geometry at the root that holds a plain frame and an optional perspective
 * instead of axis layouts. The first test works out the perspective matrix by hand and follows
 * points through it, first alone and then together with a layer's own transform. The second
 * changes the scene through named attributes and through axis attributes, and checks which
 * requests clamp, which answer the receiver and which assert.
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

TEST(KesGeometryScene, PerspectiveSeesSublayersFromTheVanishingPoint)
{
    KesLayoutTestContext context;
    const auto scene = KesGeometryScene::geometrySceneWithX(1000, 2000, 375, 812);
    ASSERT_TRUE(scene->hasPerspective());
    // The vanishing point is the middle of the scene, 375 / 2 and 812 / 2, counted from the
    // scene's own corner. The origin of 1000 and 2000 must not enter into it.
    const KesPoint2D v = scene->absoluteVanishingPointInContext(context);
    EXPECT_DOUBLE_EQ(v.x, 187.5);
    EXPECT_DOUBLE_EQ(v.y, 406);
    // The distance at which a height of 812 fills a field of view of 20 degrees: pi / 18 is the
    // half angle of 10 degrees, and 406 / tan(10°) is about 2302.5.
    const double d = 812 / (2 * std::tan(M_PI / 18));
    EXPECT_NEAR(d, 2302.5, 0.1);
    // T(−V)·P·T(V) with m34 = −1/d, computed by hand.
    const ca::Transform3D t = scene->subgeometryTransformInContext(context);
    // A point is divided by w = 1 - z / d, and the third row pulls it towards the vanishing point
    // beforehand. At z = d / 2 and x = v.x + 10 this gives (v.x + 10 - v.x / 2) / 0.5 = v.x + 20.
    EXPECT_TRUE(kesNear(t, ca::Transform3D{1, 0, 0, 0, 0, 1, 0, 0, -v.x / d, -v.y / d, 1, -1 / d, 0, 0, 0, 1}, 1e-12));
    EXPECT_NEAR(t.m34, -0.000434, 1e-6);
    // Half way to the viewer a point lies twice as far from the vanishing point; at z = 0 nothing moves.
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({v.x + 10, v.y - 5, d / 2}, t), {v.x + 20, v.y - 10, d}));
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({3, 4, 0}, t), {3, 4, 0}));
    // A top-level layer lifted by d/2: seen through the perspective, then pressed into the scene.
    const auto layer = movable(v.x + 10, v.y, d / 2, {0, 0, 0});
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({0, 0, 0}, layer->transformFromLayerToParent(*scene, context)), {v.x + 20, v.y, 0}));
    // The perspective is left out of the invertible transform, which stays the identity for this
    // scene.
    EXPECT_TRUE(scene->invertableSubgeometryTransformInContext(context).isIdentity());
    EXPECT_TRUE(scene->replacingPerspective(nullptr)->subgeometryTransformInContext(context).isIdentity());
    // The scene places its root layer on the canvas.
    EXPECT_TRUE(kesNear(KesPoint3DApplyTransform({1, 2, 0}, scene->transformInContext(context)), {1001, 2002, 0}));
    EXPECT_DOUBLE_EQ(scene->sizeForSublayersInContext(context).height, 812);
}

TEST(KesGeometryScene, EditsGoThroughTheAttributes)
{
    KesLayoutTestContext context;
    const auto scene = KesGeometryScene::geometrySceneWithX(0, 0, 375, 812);
    EXPECT_EQ(scene->attributes().size(), 7u);
    EXPECT_EQ(scene->adjustingAttributes(dict({}), context).get(), scene.get());
    // A scene has no rotation, so the attribute is passed over and no copy is made.
    EXPECT_EQ(scene->adjustingAttributes(dict({{"rotationZ", kesNum(4)}}), context).get(), scene.get());
    // The dimension kind clamps a size to its minimum.
    const auto resized = scene->adjustingSize({-5, 100}, context);
    // An edit raises -5 to 0.1, while a stored scene of zero width is refused by the decoder.
    EXPECT_DOUBLE_EQ(resized->sizeInContext(context).width, 0.1);
    EXPECT_DOUBLE_EQ(resized->sizeInContext(context).height, 100);
    const auto moved = scene->adjustingAxisAttribute(KesAxisAttribute_LeadingPosition, KesAxis_Y, 40, context);
    EXPECT_DOUBLE_EQ(moved->positionInContext(context).y, 40);
    // The frame is held by its leading edge and its size, so a trailing position has nothing to
    // act on.
    EXPECT_EQ(scene->adjustingAxisAttribute(KesAxisAttribute_TrailingPosition, KesAxis_Y, 40, context).get(), scene.get());
    EXPECT_DOUBLE_EQ(scene->valueForAxisAttribute(KesAxisAttribute_Dimension, KesAxis_X, context), 375);
    EXPECT_DOUBLE_EQ(scene->valueForAxisAttribute(KesAxisAttribute_Anchor, KesAxis_X, context), 0);
    const auto focused = kes_cast<KesGeometryScene>(scene->changingAttributes(dict({{"fieldOfView", kesNum(60)}})));
    ASSERT_TRUE(focused);
    // The field of view belongs to the perspective, so the edit reaches through the scene into it,
    // and the untouched x is still shared.
    EXPECT_DOUBLE_EQ(numberOf(focused->perspective()->fieldOfView()), 60);
    EXPECT_EQ(focused->x().get(), scene->x().get());
    EXPECT_KES_ASSERTION(scene->togglingAxisLayout(KesResizingToggle_Left, true, context), "This class doesn’t have KesAxisLayout");
    // The scene asserts without an axis, whereas a resizable geometry answers 0.
    EXPECT_KES_ASSERTION(scene->valueForAxisAttribute(KesAxisAttribute_Dimension, KesAxis_None, context), "axis != KesAxis_None");
    EXPECT_KES_ASSERTION(scene->changingAttributes(dict({{"width", ns::String::string(QStringLiteral("wide"))}})), "KesIsValueProvider");
}
