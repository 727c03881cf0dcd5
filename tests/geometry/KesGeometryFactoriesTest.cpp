/*
 * Builds each kind of layer geometry through the factory functions and checks the values that the
 * caller did not pass, such as angles, scroll providers and perspective. The last part turns a
 * rectangle into a path geometry and checks what is recomputed and what is shared. A single layout
 * context serves all the checks.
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

using SAL = KesAxisSizableLayout_AnchoredLeading;
using SFM = KesAxisSizableLayout_FixedMargins;

} // namespace

TEST(KesGeometryFactories, EveryKindIsCompleteWithDefaults)
{
    KesLayoutTestContext context(400);
    using F = KesGeometryFactories;
    const auto size = [&](const KesGeometryPtr &g) { return g->sizeInContext(context); };
    const auto roundRect = F::geometryRoundRect(kesNum(0), kesNum(0), kesNum(50), kesNum(50), kesNum(0), KesRoundedCorners_All, KesCornerKind_Continuous);
    EXPECT_EQ(roundRect->cornerKind(), KesCornerKind_Continuous);
    EXPECT_DOUBLE_EQ(size(roundRect).width, 50);
    const auto ovalGeometry = F::geometryOval(kesNum(0), kesNum(0), kesNum(50), kesNum(50));
    // The factory takes no angles, so the oval has to default to a full turn, and that makes it
    // closed.
    EXPECT_DOUBLE_EQ(ovalGeometry->endAngleInContext(context), 360);
    EXPECT_TRUE(ovalGeometry->isClosed());
    EXPECT_EQ(F::geometryStar(kesNum(0), kesNum(0), kesNum(50), kesNum(50), 5, 0.5)->numberOfSides(), 5u);
    EXPECT_EQ(F::geometryPolygon(kesNum(0), kesNum(0), kesNum(50), kesNum(50), 5)->numberOfSides(), 5u);
    // The size is not passed but follows from the path, which runs from (0, 0) to (50, 50).
    const auto segment = F::geometryBezier(kesNum(0), kesNum(0), std::make_shared<TestPath>(std::vector<cg::Point>{{0, 0}, {50, 50}}, false),
                                           KesWindingRule_EvenOdd);
    EXPECT_DOUBLE_EQ(size(segment).height, 50);
    EXPECT_FALSE(segment->hasArea());
    EXPECT_FALSE(F::geometry3DTransform(kesNum(0), kesNum(0))->flattens3DContent());
    // The two flags switch scrolling per axis, X first. A direction that is off has a null
    // provider rather than one holding 0, so callers must test for null.
    const auto neither = F::geometryScrollRect(kesNum(0), kesNum(0), kesNum(50), kesNum(50), false, false);
    EXPECT_EQ(neither->scrollX(), nullptr);
    EXPECT_EQ(neither->scrollY(), nullptr);
    const auto down = F::geometryScrollRect(kesNum(0), kesNum(0), kesNum(50), kesNum(50), false, true);
    EXPECT_EQ(down->scrollingKind(), KesScrollingKind_VerticalDimension);
    // The visible height is 50, so the default scroll height of 100 leaves room to scroll.
    EXPECT_DOUBLE_EQ(down->scrollSizeInContext(context).height, 100);
    EXPECT_TRUE(F::geometryScene(0, 0, 375, 812)->hasPerspective());
    // This overload takes plain numbers for position, rotation and scale, and it accepts a null
    // path.
    const auto placed = F::geometryBezier({1, 2, 3}, {4, 5, 6}, 2, nullptr, KesWindingRule_NonZero);
    EXPECT_TRUE(kesNear(placed->positionInContext(context), {1, 2, 3}));
    EXPECT_DOUBLE_EQ(placed->rotationInContext(context).y, 5);

    // A shape turned into a path keeps its place and shares its transform providers.
    const auto source = std::make_shared<KesGeometryRect>(std::make_shared<SFM>(KesAxis_X, kesNum(0.5), kesNum(10), kesNum(20)),
                                                          SAL::layoutForY(kesNum(30), kesNum(40)), kesNum(7), kesNum(0), kesNum(0), kesNum(15), kesNum(2));
    const auto converted = F::geometryBezierFromGeometry(source, nullptr, KesWindingRule_NonZero, context);
    EXPECT_TRUE(kesNear(converted->positionInContext(context), source->positionInContext(context)));
    // Pointers are compared because the same provider must be passed on, not its current value; a
    // copied number would lose any animation.
    EXPECT_EQ(converted->rotationZ().get(), source->rotationZ().get());
    EXPECT_EQ(converted->scale().get(), source->scale().get());
}
