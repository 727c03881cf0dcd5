/*
 * Checks how axial, radial and angular gradient paints place their colour stops inside a
 * rectangle, and how they turn a pointer position back into a location between 0 and 1.
 * ShiftedLayer plays the layer: it supplies the bounds and a plain shift between layer space and
 * the outer spaces. Stop positions come out in layer space, pointer positions go in as root parent
 * points, and guide paths come out in view space, so the expected numbers differ by the offset.
 * The evaluation context is null throughout, as the paints are built from constant numbers.
 */
#include "KesTestSupport.h"

#include "styles/KesGradientHandleSpaces.h"
#include "styles/KesPaintGradient.h"

#include "values/KesColor.h"
#include "values/KesGradient.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A layer drawn at an offset in its root parent and in the view, without rotation.
struct ShiftedLayer : KesGradientViewMapping, KesGradientHandleNavigator {
    // Added on the way out to the view and the root parent, subtracted on the way back, so the two
    // outer spaces coincide here.
    KesPoint2D offset{0, 0};
    // The pointer queries take no rectangle of their own, so a test fills this in before asking
    // for a location.
    std::optional<cg::Rect> bounds;
    KesPoint2D viewPointForLayerPoint(KesPoint2D p) const override { return {p.x + offset.x, p.y + offset.y}; }
    std::optional<cg::Rect> contentBoundsInContext(const KesEvaluationContext *) const override { return bounds; }
    KesPoint2D rootParentPointForLayerPoint(KesPoint2D p, const KesEvaluationContext *) const override { return {p.x + offset.x, p.y + offset.y}; }
    KesPoint2D layerPointForRootParentPoint(KesPoint2D p, const KesEvaluationContext *) const override { return {p.x - offset.x, p.y - offset.y}; }
};

KesValueProviderPtr n(double v) { return KesNumber::numberWithValue(v); }

// The middle stop sits at 0.25 rather than halfway, so a position worked out from the stop's index
// instead of its location would show.
KesGradientPtr threeStops() { return KesGradient::gradientWithColors({KesColor::red(), KesColor::green(), KesColor::blue()}, std::vector<double>{0, 0.25, 1}); }

} // namespace

TEST(KesGradientHandles, AxialStopsAnglesAndPointerLocations)
{
    const auto paint = KesPaintGradientAxial::paintGradientAxialWithGradient(threeStops(), n(0), n(0.5), n(1), n(0.5), QStringLiteral("fill_"));
    const cg::Rect bounds(0, 0, 100, 50);
    const KesPoint2D stop = paint->positionOfColorStop(1, bounds, nullptr);
    EXPECT_NEAR(stop.x, 25, 1e-9);
    EXPECT_NEAR(stop.y, 25, 1e-9);
    EXPECT_NEAR(paint->angleForStop(1, bounds, nullptr), 0, 1e-9);

    ShiftedLayer layer;
    layer.offset = {10, 20};
    layer.bounds = bounds;
    // Taking off the offset gives (80, 10) in the layer. Its distance from the line at y = 25 does
    // not count, so 80 of 100 gives 0.8.
    EXPECT_NEAR(paint->locationFromPositionInRootParentSpace({90, 30}, layer, nullptr), 0.8, 1e-9);
    // Layer x = 120 would be 1.2 and is held at 1; the next point, at x = -60, is held at 0.
    EXPECT_EQ(paint->locationFromPositionInRootParentSpace({130, 30}, layer, nullptr), 1);
    EXPECT_EQ(paint->locationFromPositionInRootParentSpace({-50, 30}, layer, nullptr), 0);
    EXPECT_KES_ASSERTION(paint->positionOfColorStop(3, bounds, nullptr), "No colour stop");

    const cg::PathRef guide = paint->guidePathInBounds(bounds, nullptr, layer);
    ASSERT_TRUE(guide);
    const cg::Rect box = guide->pathBoundingBox();
    EXPECT_NEAR(box.minX(), 11, 1e-9); // snapped to 10.5, then shortened by 0.5
    // The far end at 100 + 10 snaps to 110.5 and loses 0.5 as well.
    EXPECT_NEAR(box.maxX(), 110, 1e-9);
    EXPECT_NEAR(box.minY(), 45.5, 1e-9);

    // Coinciding ends: stops at the start, the angle by the bounds' shape, a lone move-to, no location.
    const auto flat = KesPaintGradientAxial::paintGradientAxialWithGradient(threeStops(), n(0.2), n(0.5), n(0.2), n(0.5), QStringLiteral("fill_"));
    const KesPoint2D at = flat->positionOfColorStop(2, bounds, nullptr);
    EXPECT_NEAR(at.x, 20, 1e-9);
    EXPECT_NEAR(at.y, 25, 1e-9);
    EXPECT_EQ(flat->angleForStop(0, bounds, nullptr), 0);
    EXPECT_EQ(flat->angleForStop(0, cg::Rect(0, 0, 50, 100), nullptr), 90);
    // NaN compares unequal even to itself, hence isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(flat->locationFromPositionInRootParentSpace({50, 30}, layer, nullptr)));
    const cg::PathRef lone = flat->guidePathInBounds(bounds, nullptr, layer);
    ASSERT_TRUE(lone);
    ASSERT_EQ(lone->elements().size(), 1u);
    EXPECT_EQ(lone->elements()[0].type, cg::PathElementType::MoveToPoint);
}

TEST(KesGradientHandles, RadialAndAngular)
{
    const cg::Rect square(0, 0, 100, 100);
    const auto point = KesPaintGradientRadial::paintGradientRadialWithGradient(threeStops(), n(0.5), n(0.5), n(0), QStringLiteral("fill_"));
    for (std::size_t i = 0; i < 3; ++i) {
        const KesPoint2D p = point->positionOfColorStop(i, square, nullptr);
        EXPECT_NEAR(p.x, 50, 1e-9);
        EXPECT_NEAR(p.y, 50, 1e-9);
    }

    const auto angular = KesPaintGradientAngular::paintGradientAngularWithGradient(
        KesGradient::gradientWithColors({KesColor::red(), KesColor::green(), KesColor::blue()}, std::vector<double>{0, 0.25, 0.5}), n(0.5), n(0.5),
        QStringLiteral("fill_"));
    // Locations 0 and 0.5 are half a turn apart: straight above and straight below the centre (50,
    // 50), at a distance of 100.
    const KesPoint2D top = angular->positionOfColorStop(0, square, nullptr), bottom = angular->positionOfColorStop(2, square, nullptr);
    EXPECT_NEAR(top.x, 50, 1e-9);
    EXPECT_NEAR(top.y, -50, 1e-9);
    EXPECT_NEAR(bottom.y, 150, 1e-9);
    EXPECT_NEAR(angular->angleForStop(1, square, nullptr), 90, 1e-9);
    EXPECT_TRUE(KesLine2DIsBad(angular->gradientLineInBounds(square, nullptr)));

    ShiftedLayer layer;
    layer.offset = {5, 5};
    layer.bounds = square;
    // In the layer this is (49.9, -100), a hair left of straight up, so nearly a full turn has
    // been made. Exactly above the centre the location starts again at 0.
    const double justLeft = angular->locationFromPositionInRootParentSpace({54.9, -95}, layer, nullptr);
    EXPECT_GT(justLeft, 0.99);
    EXPECT_LT(justLeft, 1);
    EXPECT_EQ(angular->locationFromPositionInRootParentSpace({55, -95}, layer, nullptr), 0);
    EXPECT_NEAR(angular->locationFromPositionInRootParentSpace({155, 55}, layer, nullptr), 0.25, 1e-9);

    const cg::PathRef circle = angular->guidePathInBounds(square, nullptr, layer);
    ASSERT_TRUE(circle);
    const cg::Rect box = circle->pathBoundingBox();
    // The centre lies at 55 in the view and the radius is 100, which gives -45 and 155.
    EXPECT_NEAR(box.minX(), -45, 0.5);
    EXPECT_NEAR(box.maxX(), 155, 0.5);
    // The circle has to arrive as straight segments, without curve elements.
    for (const cg::PathElement &e : circle->elements())
        EXPECT_TRUE(e.type == cg::PathElementType::MoveToPoint || e.type == cg::PathElementType::AddLineToPoint ||
                    e.type == cg::PathElementType::CloseSubpath);
}
