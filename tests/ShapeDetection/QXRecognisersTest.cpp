// The five recognisers over drawn outlines, tried in the import's order
// (rectangle, ellipse, rounded rectangle, polygon, star): which one answers
// and with which parameters.

#include "ShapeDetection/Detectors/QXEllipse.h"
#include "ShapeDetection/Detectors/QXPolygon.h"
#include "ShapeDetection/Detectors/QXRectangle.h"
#include "ShapeDetection/Detectors/QXRoundrect.h"
#include "ShapeDetection/Detectors/QXStar.h"
#include "KesTestShapePaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

using namespace kes_test;

namespace {

using std::numbers::pi;

// The order settles outlines that fit more than one description: a square is also a regular
// polygon, yet the table expects QXRectangle for it. An outline that does not parse gives a null
// polybezier, which each recogniser answers with null, so it falls through to the end like an
// unknown shape.
QXShapePtr detect(const ns::BezierPathPtr &path)
{
    const QXPolybezierPtr polybezier = QXPolybezier::polybezierFromNSBezierPath(*path);
    if (auto shape = QXRectangle::createFromPolybezier(polybezier)) return shape;
    if (auto shape = QXEllipse::createFromPolybezier(polybezier)) return shape;
    if (auto shape = QXRoundrect::createFromPolybezier(polybezier)) return shape;
    if (auto shape = QXPolygon::createFromPolybezier(polybezier)) return shape;
    if (auto shape = QXStar::createFromPolybezier(polybezier)) return shape;
    return nullptr;
}

// `name` tells which point is meant, not which case; the caller's SCOPED_TRACE adds the case to a
// failure.
void expectPoint(cg::Point actual, cg::Point expected, const char *name)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << name;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << name;
}

// The first side drawn is the short one, 50 long and pointing up. A recogniser that simply took
// the first side as the width would report 50 × 100 turned by 90°.
ns::BezierPathPtr rectangleFromLowerRightUpwards()
{
    return polygonPath({{100, 0}, {100, 50}, {0, 50}, {0, 0}});
}

// A 100 × 50 rectangle whose first side (100 long) points at the angle.
ns::BezierPathPtr rectangleWithFirstSideAt(double angle)
{
    return polygonPath(rectangleCorners({200, 200}, 100, 50, angle));
}

// One outline with its expected answer. `check` may be null when the class alone matters. It
// receives the base type and casts it down without a test of its own, so it may run only after the
// class name has matched.
struct Case {
    const char *name;
    std::function<ns::BezierPathPtr()> path;
    const char *className; // nullptr: nothing recognised
    std::function<void(const QXShape &)> check;
};

TEST(QXRecognisersTest, OutlinesBecomeShapes)
{
    // Besides ordinary shapes, the table holds near misses that must give nothing: sides of 50 and
    // 50.02 are too unequal for a rectangle, corners of 10 and 10.2 too unequal for a rounded one,
    // and two arcs too few for a circle.
    const Case cases[] = {
        {"100 × 50 from the lower left, counterclockwise", [] { return polygonPath(rectangleCorners({50, 25}, 100, 50)); }, "QXRectangle",
         [](const QXShape &s) {
             const auto &r = static_cast<const QXRectangle &>(s);
             expectPoint(r.center(), {50, 25}, "centre");
             EXPECT_EQ(r.size(), cg::Size(100, 50));
             EXPECT_EQ(r.rotation(), 0);
             // The conversion to a square answers null when the sides differ by more than the
             // tolerance, as 100 and 50 do.
             EXPECT_EQ(r.squareWithTolerance(0.0001), nullptr);
         }},
        {"100 × 50 from the lower right, upwards", rectangleFromLowerRightUpwards, "QXRectangle",
         [](const QXShape &s) {
             const auto &r = static_cast<const QXRectangle &>(s);
             // Width runs along the horizontal although the outline began with the vertical side,
             // so the starting corner does not change the answer.
             EXPECT_EQ(r.size(), cg::Size(100, 50));
             EXPECT_NEAR(r.rotation(), 0, 1e-12);
         }},
        {"first side at 30°", [] { return rectangleWithFirstSideAt(pi / 6); }, "QXRectangle",
         [](const QXShape &s) {
             const auto &r = static_cast<const QXRectangle &>(s);
             // 30° is reported as drawn: the first side stays the width.
             EXPECT_NEAR(r.size().width, 100, 1e-9);
             EXPECT_NEAR(r.size().height, 50, 1e-9);
             EXPECT_NEAR(r.rotation(), pi / 6, 1e-9);
             expectPoint(r.center(), {200, 200}, "centre");
         }},
        {"first side at 60°", [] { return rectangleWithFirstSideAt(pi / 3); }, "QXRectangle",
         [](const QXShape &s) {
             const auto &r = static_cast<const QXRectangle &>(s);
             // At 60° the sides trade places: 100 × 50 turned by 60° is the same outline as 50 ×
             // 100 turned by 60° - 90° = -30°. Of the two readings, the one with the smaller turn
             // is reported.
             EXPECT_NEAR(r.size().width, 50, 1e-9);
             EXPECT_NEAR(r.size().height, 100, 1e-9);
             EXPECT_NEAR(r.rotation(), -pi / 6, 1e-9);
         }},
        {"opposite sides 0.02 apart", [] { return polygonPath({{0, 0}, {100, 0}, {100, 50}, {0, 50.02}}); }, nullptr, nullptr},
        {"square", [] { return polygonPath(rectangleCorners({10, 10}, 40, 40)); }, "QXRectangle",
         [](const QXShape &s) { EXPECT_NE(static_cast<const QXRectangle &>(s).squareWithTolerance(0.0001), nullptr); }},
        {"four-arc circle", [] { return ellipsePath({100, 80}, 30, 30); }, "QXEllipse",
         [](const QXShape &s) {
             const auto &e = static_cast<const QXEllipse &>(s);
             expectPoint(e.center(), {100, 80}, "centre");
             // Cubic arcs only approximate a circle, so the fitted radius may be off by up to
             // 0.01. The two radii have to agree much more closely, because the error is the same
             // along both axes.
             EXPECT_NEAR(e.radius().width, 30, 0.01);
             EXPECT_NEAR(e.radius().height, e.radius().width, 1e-6);
             // A circle has no axis to measure a turn from, and the fit has to settle on exactly 0
             // rather than on an angle left over from rounding.
             EXPECT_EQ(e.rotation(), 0);
             EXPECT_NE(e.circleWithTolerance(0.0001), nullptr);
         }},
        // Rounding makes the eigenvalue discriminant of a circle slightly negative here.
        {"four-arc circle, clockwise", [] { return ellipsePath({40, 30}, 10, 10, 4, 0, true); }, "QXEllipse", nullptr},
        {"four-arc circle at (40, 30)", [] { return ellipsePath({40, 30}, 10, 10); }, "QXEllipse",
         [](const QXShape &s) { EXPECT_NEAR(static_cast<const QXEllipse &>(s).radius().width, 10, 0.01); }},
        // Without pivoting, the fit of a circle whose first point lies on an axis meets a zero leading element.
        {"circle starting on the x axis", [] { return ellipsePath({0, 0}, 10, 10); }, nullptr, nullptr},
        {"two-arc circle", [] { return ellipsePath({100, 80}, 30, 30, 2); }, nullptr, nullptr},
        {"ellipse 60 × 30 turned 20°", [] { return ellipsePath({0, 0}, 60, 30, 4, pi / 9); }, "QXEllipse",
         [](const QXShape &s) {
             const auto &e = static_cast<const QXEllipse &>(s);
             // The longer radius is the width and the rotation belongs to it, here π / 9 = 20°.
             // The tolerances are wider than for polygons because the ellipse is fitted to arcs
             // that approximate it.
             EXPECT_NEAR(e.radius().width, 60, 0.05);
             EXPECT_NEAR(e.radius().height, 30, 0.05);
             EXPECT_NEAR(e.rotation(), pi / 9, 1e-3);
             EXPECT_EQ(e.circleWithTolerance(0.0001), nullptr);
         }},
        {"rounded corners 10.05", [] { return roundedRectanglePath({100, 100}, 120, 80, 10.05); }, "QXRoundrect",
         [](const QXShape &s) {
             const auto &r = static_cast<const QXRoundrect &>(s);
             // The radius is reported rounded, 10.0 for the 10.05 that was drawn, while the size
             // still comes out as 120 × 80. Size therefore must not be derived from the rounded
             // radius.
             EXPECT_NEAR(r.cornerRadius(), 10.0, 1e-9);
             expectPoint(r.center(), {100, 100}, "centre");
             EXPECT_NEAR(r.size().width, 120, 1e-6);
             EXPECT_NEAR(r.size().height, 80, 1e-6);
             // The plain rectangle spans the full size, as if the corners had not been cut.
             EXPECT_EQ(r.rectangle()->size(), r.size());
         }},
        {"rounded rectangle turned 30°", [] { return roundedRectanglePath({0, 0}, 120, 80, 15, pi / 6); }, "QXRoundrect",
         [](const QXShape &s) { EXPECT_NEAR(static_cast<const QXRoundrect &>(s).rotation(), pi / 6, 1e-6); }},
        {"corners 10.0 and 10.2", [] { return roundedRectanglePath({100, 100}, 120, 80, 0, 0, {10, 10.2, 10, 10.2}); }, nullptr, nullptr},
        {"capsule", [] { return roundedRectanglePath({200, 100}, 100, 40, 20); }, "QXRoundrect",
         [](const QXShape &s) {
             const auto &r = static_cast<const QXRoundrect &>(s);
             // The radius is half the height, 40 / 2 = 20, so the short sides have no straight
             // part left and only two straight sides remain. The full 100 × 40 still has to be
             // found.
             EXPECT_NEAR(r.cornerRadius(), 20, 1e-9);
             EXPECT_NEAR(r.size().width, 100, 1e-6);
             EXPECT_NEAR(r.size().height, 40, 1e-6);
         }},
        {"hexagon, counterclockwise", [] { return polygonPath(regularPolygonPoints({50, 50}, 40, 6)); }, "QXPolygon",
         [](const QXShape &s) {
             const auto &p = static_cast<const QXPolygon &>(s);
             // The radius runs from the centre to a vertex. Rotation counts from a vertex pointing
             // straight up: the triangle below starts at 90° + 10° and reports 10°.
             EXPECT_EQ(p.sides(), 6u);
             EXPECT_NEAR(p.radius(), 40, 1e-9);
             EXPECT_NEAR(p.rotation(), 0, 1e-9);
         }},
        {"hexagon, clockwise", [] { return polygonPath(regularPolygonPoints({50, 50}, 40, 6, pi / 2, true)); }, "QXPolygon",
         [](const QXShape &s) { EXPECT_EQ(static_cast<const QXPolygon &>(s).sides(), 6u); }},
        {"triangle turned 10°", [] { return polygonPath(regularPolygonPoints({0, 0}, 30, 3, pi / 2 + pi / 18)); }, "QXPolygon",
         [](const QXShape &s) { EXPECT_NEAR(static_cast<const QXPolygon &>(s).rotation(), pi / 18, 1e-9); }},
        {"rhombus", [] { return polygonPath({{0, -20}, {40, 0}, {0, 20}, {-40, 0}}); }, "QXStar",
         [](const QXShape &s) {
             const auto &star = static_cast<const QXStar &>(s);
             // The corners lie 20 and 40 from the centre in turn, which makes the rhombus a star
             // with two points. Its angles are not right angles, so the rectangle recogniser has
             // already passed it by.
             EXPECT_EQ(star.vertices(), 2u);
             EXPECT_NEAR(star.outerRadius(), 40, 1e-9);
             EXPECT_NEAR(star.innerRadius(), 20, 1e-9);
         }},
        {"five-point star, point up", [] { return polygonPath(starPoints({100, 100}, 50, 20, 5)); }, "QXStar",
         [](const QXShape &s) {
             const auto &star = static_cast<const QXStar &>(s);
             EXPECT_EQ(star.vertices(), 5u);
             // As with polygons, zero rotation means an outer point straight up.
             EXPECT_NEAR(star.rotation(), 0, 1e-9);
             EXPECT_NEAR(star.outerRadius(), 50, 1e-9);
             EXPECT_NEAR(star.innerRadius(), 20, 1e-9);
             expectPoint(star.center(), {100, 100}, "centre");
         }},
        {"star starting at an inner point", [] { return polygonPath(starPoints({0, 0}, 20, 50, 5, pi / 2 - pi / 5)); }, "QXStar",
         [](const QXShape &s) {
             const auto &star = static_cast<const QXStar &>(s);
             // The radii are passed in reverse, so the outline starts at an inner point at 90° -
             // 36° = 54°, and the outer points include one at 90°. The larger radius must be
             // reported as the outer one and the rotation as 0, wherever the drawing began.
             EXPECT_NEAR(star.outerRadius(), 50, 1e-9);
             EXPECT_NEAR(star.rotation(), 0, 1e-9);
         }},
        {"irregular quadrilateral", [] { return polygonPath({{0, 0}, {100, 0}, {80, 50}, {10, 40}}); }, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const QXShapePtr shape = detect(c.path());
        // Without a class name the only right answer is no shape, and there is nothing further to
        // check.
        if (!c.className) {
            EXPECT_EQ(shape, nullptr) << c.name << ": " << (shape ? shape->description().toStdString() : "");
            continue;
        }
        // Fatal, since the lines below dereference the shape.
        ASSERT_NE(shape, nullptr) << c.name;
        EXPECT_EQ(shape->className(), QString::fromUtf8(c.className)) << c.name << ": " << shape->description().toStdString();
        // The expectation above does not stop the test on a mismatch, so the class is compared
        // again here; otherwise `check` would cast the shape to a class it does not have.
        if (c.check && shape->className() == QString::fromUtf8(c.className)) {
            SCOPED_TRACE(c.name);
            c.check(*shape);
        }
    }
}

// detect() relies on this: it passes on whatever the parser answered without testing it for null.
TEST(QXRecognisersTest, NilOutlinesGiveNoShape)
{
    EXPECT_EQ(QXRectangle::createFromPolybezier(nullptr), nullptr);
    EXPECT_EQ(QXEllipse::createFromPolybezier(nullptr), nullptr);
    EXPECT_EQ(QXRoundrect::createFromPolybezier(nullptr), nullptr);
    EXPECT_EQ(QXPolygon::createFromPolybezier(nullptr), nullptr);
    EXPECT_EQ(QXStar::createFromPolybezier(nullptr), nullptr);
}

// Shapes made with create() start at centre {0, 0} with no rotation, which is why those values
// print without being set. The numbers used are multiples of 0.015, such as 0.3 = 20 × 0.015, so
// they print unchanged by rounding.
TEST(QXRecognisersTest, DescriptionsAndValues)
{
    auto polygon = QXPolygon::create();
    polygon->setCenter({0.3, 0.6});
    polygon->setRadius(3);
    polygon->setSides(6);
    EXPECT_EQ(polygon->description(), QStringLiteral("Polygon: {0.3, 0.6} 0° 3r /6"));
    auto star = QXStar::create();
    star->setOuterRadius(3);
    star->setInnerRadius(0.6);
    star->setVertices(5);
    EXPECT_EQ(star->description(), QStringLiteral("Star: {0, 0} 0° 3/0.6r ^5"));
    auto roundrect = QXRoundrect::create();
    roundrect->setSize({3, 0.6});
    roundrect->setCornerRadius(0.3);
    EXPECT_EQ(roundrect->description(), QStringLiteral("Roundrect: {0, 0} 0° 3×0.6 ^0.3"));
    auto ellipse = QXEllipse::create();
    ellipse->setRadius({3, 0.6});
    // Rotation is held in radians and printed in degrees.
    ellipse->setRotation(pi / 2);
    EXPECT_EQ(ellipse->description(), QStringLiteral("Ellipse: {0, 0} 90° 3×0.6"));

    const QXRectanglePtr a = QXRectangle::rectangleWithCenter({1, 1}, {2, 2}, 0);
    const QXRectanglePtr b = QXRectangle::rectangleWithCenter({1.01, 1}, {2, 2}, 0);
    const QXRectanglePtr c = QXRectangle::rectangleWithCenter({1.02, 1}, {2, 2}, 0);
    // Equality allows for the drawing tolerance: centres 0.01 apart are equal, 0.02 apart are not.
    // Such equality does not carry over from pair to pair, since b lies only 0.01 from c as well.
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(c.get()));
}

} // namespace
