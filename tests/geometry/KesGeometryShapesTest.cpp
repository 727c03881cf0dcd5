/*
 * Checks the oval, polygon, star and rounded-rectangle geometries by the points and bounding boxes
 * of the paths they produce. Each shape is built from two sized layouts, five transform values and
 * its own fields, and boundsPathInContext turns it into a path for a layout context. Edits go
 * through changingAttributes, adjustingAttributes and attributesForFlippingAboutAxis, which return
 * a shape or a dictionary of new values for the tests to inspect. The coding parts encode a shape
 * to stored texts, decode them and compare the fields.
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

// The frame runs from (0, 0) to (100, 60), so the centre is (50, 30). With zero rotations and a
// scale of 1, the expected numbers follow from the frame alone.
std::shared_ptr<const KesGeometryOval> oval(double start, double end, bool closed = true)
{
    return std::make_shared<KesGeometryOval>(SAL::layoutForX(kesNum(0), kesNum(100)), SAL::layoutForY(kesNum(0), kesNum(60)), kesNum(0), kesNum(0),
                                             kesNum(0), kesNum(0), kesNum(1), kesNum(start), kesNum(end), closed);
}

} // namespace

TEST(KesGeometryShapes, OvalsDrawTheirArcAndFlipWithTheirSpan)
{
    KesLayoutTestContext context;
    const cg::Rect full = oval(0, 360)->boundsPathInContext(context)->pathBoundingBox();
    EXPECT_NEAR(full.size.width, 100, 1e-9);
    EXPECT_NEAR(full.size.height, 60, 1e-9);
    // The quarter pie from the top to the right edge, through the centre.
    const cg::Rect quarter = oval(0, 90)->boundsPathInContext(context)->pathBoundingBox();
    // Angle 0 is the top and angles grow clockwise with y pointing down, so 0 to 90 covers x from
    // 50 to 100 and y from 0 to 30.
    EXPECT_NEAR(quarter.origin.x, 50, 1e-9);
    EXPECT_NEAR(quarter.origin.y, 0, 1e-9);
    EXPECT_NEAR(quarter.size.width, 50, 1e-9);
    EXPECT_NEAR(quarter.size.height, 30, 1e-9);
    // Equal angles draw a sliver, not the whole oval.
    EXPECT_LT(oval(45, 45)->boundsPathInContext(context)->pathBoundingBox().size.width, 51);
    EXPECT_TRUE(oval(0, 90, false)->needsCenterStroke());
    EXPECT_FALSE(oval(0, 90)->needsCenterStroke());

    // A mirror plane through the middle of the oval. The loop passes it for both axes, so the
    // expected angles depend on the axis argument.
    const KesPlane3D plane{{50, 0, 0}, {1, 0, 0}};
    // Angles before the flip, the axis, and the angles expected after it. About Y an angle a
    // becomes 360 − a, about X it becomes 180 − a; start and end trade places, and a negative
    // start gains a full turn. For 200 to 300 about X, 180 − 300 = −120 gives 240 and 180 − 200 =
    // −20 gives 340.
    struct Case {
        double s, e;
        KesAxis axis;
        double ns, ne;
    };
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
        // The oval starts with equal angles, so a full box below can only come from the flipped
        // ones.
        const auto flipped = oval(0, 0)->changingAttributes(dict({{"startAngle", kesNum(ns)}, {"endAngle", kesNum(ne)}}));
        const cg::Rect box = flipped->boundsPathInContext(context)->pathBoundingBox();
        // A full sweep still fills the frame, 100 × 60 = 6000. Wrapping the end on its own would
        // turn 180 to 540 into 180 to 180, which draws a sliver.
        if (c.e - c.s == 360) {
            EXPECT_NEAR(box.size.width * box.size.height, 6000, 1e-6);
        }
    }

    const auto g = oval(0, 90);
    const auto open = kes_cast<KesGeometryOval>(g->changingAttributes(dict({{"isClosed", ns::Number::numberWithBool(false)}, {"width", kesNum(10)}})));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isClosed());
    // This compares pointers: a field the dictionary doesn't name is carried over as the same
    // object.
    EXPECT_EQ(open->startAngle().get(), g->startAngle().get());
    EXPECT_DOUBLE_EQ(open->sizeInContext(context).width, 10);
    // Setting a value the shape already has returns the same shape, not an equal copy.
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
    const std::vector<cg::Point> triangle = corners(polygon(3)->boundsPathInContext(context));
    ASSERT_EQ(triangle.size(), 3u);
    EXPECT_NEAR(triangle[0].x, 50, 1e-9);
    EXPECT_NEAR(triangle[0].y, 0, 1e-9);
    // After the top, the corners go to the lower left and then the lower right: 50 − 50 · √3 / 2
    // is about 6.7, and y is 50 + 50 / 2 = 75.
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
    // The 1 is a new count, not a step from 5, which would give 6 and never meet the lower limit.
    EXPECT_EQ(adjusted->numberOfSides(), 3u);

    const auto star = std::make_shared<KesGeometryStar>(layoutX(), layoutY(), kesNum(0), kesNum(0), kesNum(0), kesNum(0), kesNum(1), 5, kesNum(0.5));
    const std::vector<cg::Point> points = corners(star->boundsPathInContext(context));
    ASSERT_EQ(points.size(), 10u);
    // Outer and inner corners alternate, so five sides give ten corners, 36 degrees apart. The
    // first inner one lies at 90 + 36 = 126 degrees, anticlockwise from the right, at radius 50 ·
    // 0.5 = 25. The sine is subtracted because y grows downwards, giving about (35.3, 29.8).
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

TEST(KesGeometryShapes, CodingRoundTripsAndDamageIsAnError)
{
    // Decoding finds a class by the name stored under #c, so registration comes before the first
    // read.
    KesRegisterGeometryClasses();
    KesLayoutTestContext context;
    KesError error;
    // The oval always writes its transform keys and leaves out its own defaults.
    const auto texts = kesEncodeStored(oval(0, 360));
    const QByteArray all = joined(texts);
    EXPECT_TRUE(all.contains("\"scale\"")) << all.toStdString();
    // 360 degrees and closed are the defaults; they are missing from the text and filled in again
    // on reading.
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

    const auto star = std::make_shared<KesGeometryStar>(SAL::layoutForX(kesNum(0), kesNum(10)), SAL::layoutForY(kesNum(0), kesNum(10)), kesNum(0),
                                                        kesNum(0), kesNum(0), kesNum(0), kesNum(1), 6, kesNum(0.3));
    const auto starBack = kes_cast<KesGeometryStar>(decode(kesEncodeStored(star), &error));
    ASSERT_TRUE(starBack) << error.message.toStdString();
    EXPECT_EQ(starBack->numberOfSides(), 6u);
    EXPECT_DOUBLE_EQ(numberOf(starBack->innerRadiusRatio()), 0.30000001192092896); // 0.3 as stored, in single precision

    // The geometry texts refer to these layouts by their #r labels. Axis 1 is horizontal and 2
    // vertical. They come after the geometry in the list, so a reference to a later record has to
    // resolve.
    const QByteArray lx = R"({"#r":"lx","#c":"KesAxisSizableLayout_AnchoredLeading","axis":1,"anchor":0,"leadingPosition":0,"dimension":100})";
    const QByteArray ly = R"({"#r":"ly","#c":"KesAxisSizableLayout_AnchoredLeading","axis":2,"anchor":0,"leadingPosition":0,"dimension":100})";
    // Without a number of sides a polygon decodes and draws a triangle.
    for (const char *text : {R"({"#r":"g","#c":"KesGeometryPolygon","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"}})",
                             R"({"#r":"g","#c":"KesGeometryStar","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"numberOfSides":-4,"innerRadiusRatio":0.5})"}) {
        const auto polygon = kes_cast<KesGeometryPolygon>(decode({QByteArray(text), lx, ly}, &error));
        ASSERT_TRUE(polygon) << error.message.toStdString();
        // A missing count and a count of −4 both read as 0, where a plain unsigned conversion
        // would make −4 huge. The minimum of three is applied when drawing, not when reading.
        EXPECT_EQ(polygon->numberOfSides(), 0u);
        EXPECT_GE(corners(polygon->boundsPathInContext(context)).size(), 3u);
    }
    // A star without its innerRadiusRatio is an error, although a missing numberOfSides is not.
    // Text in place of a number is refused too.
    for (const char *text : {R"({"#r":"g","#c":"KesGeometryStar","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"numberOfSides":5})",
                             R"({"#r":"g","#c":"KesGeometryOval","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"startAngle":"top"})",
                             R"({"#r":"g","#c":"KesGeometryPolygon","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"numberOfSides":"five"})"}) {
        SCOPED_TRACE(text);
        // Cleared on each pass, so a message left by the previous text can't satisfy the check
        // below.
        error = KesError();
        EXPECT_EQ(decode({QByteArray(text), lx, ly}, &error), nullptr);
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST(KesGeometryShapes, RoundedRectanglesClampAndMirrorTheirCorners)
{
    KesRegisterGeometryClasses();
    KesLayoutTestContext context;
    // The frame is 100 × 40, so the largest radius that fits is 40 / 2 = 20. The corners parameter
    // is a bit mask and hides the helper of that name inside this lambda.
    const auto rounded = [](double radius, unsigned long corners, long kind = KesCornerKind_Circular) {
        return std::make_shared<KesGeometryRoundRect>(SAL::layoutForX(kesNum(0), kesNum(100)), SAL::layoutForY(kesNum(0), kesNum(40)), kesNum(0),
                                                      kesNum(0), kesNum(0), kesNum(0), kesNum(1), kesNum(radius), corners, kind);
    };
    // A radius of 30 on a 100 × 40 rectangle draws corners of 20: the path starts 20 along the top.
    const cg::PathRef path = rounded(30, KesRoundedCorners_All)->boundsPathInContext(context);
    EXPECT_NEAR(path->elements().front().points[0].x, 20, 1e-9);
    const cg::Rect box = path->pathBoundingBox();
    EXPECT_NEAR(box.size.width, 100, 1e-9);
    EXPECT_NEAR(box.size.height, 40, 1e-9);
    // No rounded corners, or a negative radius: the plain rectangle from (0, 0).
    for (const auto &g : {rounded(12, KesRoundedCorners_None), rounded(-5, KesRoundedCorners_All)}) {
        const cg::PathRef plain = g->boundsPathInContext(context);
        EXPECT_EQ(plain->elements().front().points[0].x, 0);
        for (const cg::PathElement &e : plain->elements()) EXPECT_NE(e.type, cg::PathElementType::AddCurveToPoint);
    }
    EXPECT_FALSE(rounded(10, KesRoundedCorners_All, KesCornerKind_Continuous)->boundsPathInContext(context)->elements().empty());

    const KesPlane3D plane{{50, 0, 0}, {1, 0, 0}};
    // Top left is 1, top right 2, bottom left 4 and bottom right 8, so this mask is 1 + 4 = 5.
    const auto left = rounded(10, KesRoundedCorners_TopLeft | KesRoundedCorners_BottomLeft);
    const auto cornersAfter = [&](KesAxis axis) {
        return kes_cast<ns::Number>(left->attributesForFlippingAboutAxis(axis, plane, context)->objectForKey(QStringLiteral("roundedCorners")))->integerValue();
    };
    // About Y left and right trade places, so 1 + 4 becomes 2 + 8 = 10. About X top and bottom
    // trade places, which turns 1 + 4 into 4 + 1, the same mask.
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
    // −3 is the new radius; taken as a step from 10 it would leave 7, and the limit would not
    // show.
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
    // A missing key means that all four corners are rounded, 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(bare->roundedCorners(), 15u);
    EXPECT_DOUBLE_EQ(bare->scaleInContext(context).x, 1);
    error = KesError();
    EXPECT_EQ(decode({R"({"#r":"g","#c":"KesGeometryRoundRect","layoutX":{"#r":"lx"},"layoutY":{"#r":"ly"},"cornerRadius":"big"})", lx, ly}, &error), nullptr);
    EXPECT_FALSE(error.message.isEmpty());
}
