/*
 * Builds paths with the mutable builder, copies them into immutable ones and checks their
 * elements, bounds, containment and flattening. Two helpers give an independent reference: one
 * evaluates a cubic directly, the other measures how far a point is from a polyline, so curves can
 * be compared with arcs and with their flattened copies. A builder holds a list of elements and a
 * current point; drawing calls continue from that point, and closing a subpath returns it to the
 * subpath's start. Elements do not store their start point, so loops over them carry the previous
 * end along.
 */
#include "platform/geometry/CGPath.h"
#include "KesTestNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using cg::MutablePath;
using cg::PathElementType;
using cg::Point;
using cg::Rect;

namespace {
// The Bernstein form written out, so the expected points do not come from the path code under
// test.
Point cubicAt(Point a, Point b, Point c, Point d, double t)
{
    const double u = 1 - t;
    return Point(u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                 u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y);
}

// Takes the smallest distance over the segments. With fewer than two points there is no segment
// and the result stays infinite, which fails a comparison with a tolerance.
double distanceToPolyline(Point p, const std::vector<Point> &poly)
{
    double best = INFINITY;
    for (std::size_t i = 1; i < poly.size(); ++i) {
        const Point a = poly[i - 1], b = poly[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        // The projection of p on the segment as a fraction of its length: 0 at a, 1 at b.
        double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        // A segment of zero length divides by zero; its start is then the nearest point.
        if (!std::isfinite(t)) t = 0;
        // Beyond either end the nearest point is the end itself.
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(a.x + dx * t - p.x, a.y + dy * t - p.y));
    }
    return best;
}
} // namespace

TEST(CGPath, ElementModelAndCurrentPoint)
{
    MutablePath m;
    EXPECT_TRUE(m.isEmpty());
    // Without a subpath this must add no element, or the path would stop being empty.
    m.closeSubpath(); // nothing to close
    EXPECT_TRUE(m.isEmpty());
    m.moveTo(Point(1, 1));
    m.lineTo(Point(2, 1));
    m.quadTo(Point(3, 1), Point(3, 2));
    m.curveTo(Point(3, 3), Point(2, 3), Point(1, 3));
    EXPECT_EQ(m.currentPoint(), Point(1, 3));
    m.closeSubpath();
    // Closing goes back to the move-to at (1, 1), not to the last end point (1, 3).
    EXPECT_EQ(m.currentPoint(), Point(1, 1));
    const cg::PathRef path = m.copy();
    ASSERT_EQ(path->elementCount(), 5u);
    // The points stored by each kind of element, in the order the calls above added them: move,
    // line, quadratic, cubic, close.
    const int counts[] = {1, 1, 2, 3, 0};
    int i = 0;
    path->apply([&](const cg::PathElement &e) {
        // The builder calls follow the order of the enum, so the value of each type equals its
        // index; reordering either breaks this check.
        EXPECT_EQ(static_cast<int>(e.type), i);
        EXPECT_EQ(e.pointCount(), counts[i]);
        ++i;
    });
    EXPECT_EQ(path->currentPoint(), Point(1, 1));
    EXPECT_TRUE(path->isEqual(*MutablePath(*path).copy()));
    // A copy leaves the builder as it was; a builder that goes away hands its elements over.
    EXPECT_EQ(m.elements().size(), 5u);
    m.reserve(64);
    // copy is called on an rvalue here, so m must not be used afterwards.
    const cg::PathRef moved = std::move(m).copy();
    EXPECT_TRUE(moved->isEqual(*path));
}

TEST(CGPath, ControlPointAndTightBounds)
{
    MutablePath m;
    m.moveTo(Point(0, 0));
    m.curveTo(Point(0, 10), Point(10, 10), Point(10, 0));
    const cg::PathRef p = m.copy();
    EXPECT_TRUE(kesNear(p->boundingBox(), Rect(0, 0, 10, 10)));
    // With end points at y = 0 and both controls at 10, y at t = 0.5 is 2 * 3 * 0.125 * 10 = 7.5.
    // The control point box above reaches 10, as it does not look at the curve itself.
    EXPECT_TRUE(kesNear(p->pathBoundingBox(), Rect(0, 0, 10, 7.5))); // the peak of the arch at t = 0.5
    // A quadratic's peak is half way to its control point.
    MutablePath q;
    q.moveTo(Point(0, 0));
    q.quadTo(Point(5, 10), Point(10, 0));
    EXPECT_TRUE(kesNear(q.copy()->pathBoundingBox(), Rect(0, 0, 10, 5)));
    // Move-tos alone draw nothing; a dangling move-to after a drawn subpath is ignored.
    MutablePath moves;
    moves.moveTo(Point(3, 4));
    moves.moveTo(Point(5, 6));
    EXPECT_TRUE(moves.copy()->boundingBox().isNull());
    EXPECT_TRUE(moves.copy()->pathBoundingBox().isNull());
    MutablePath dangling;
    dangling.moveTo(Point(0, 0));
    dangling.lineTo(Point(1, 1));
    dangling.moveTo(Point(50, 50));
    EXPECT_TRUE(kesNear(dangling.copy()->boundingBox(), Rect(0, 0, 1, 1)));
    EXPECT_TRUE(MutablePath().copy()->boundingBox().isNull());
}

TEST(CGPath, RectEllipseAndArcs)
{
    const cg::PathRef rect = cg::Path::makeRect(Rect(1, 2, 3, 4));
    // A reference into the path, which rect keeps alive to the end of the test.
    const auto &e = rect->elements();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].points[0], Point(1, 2));
    EXPECT_EQ(e[1].points[0], Point(4, 2));
    EXPECT_EQ(e[2].points[0], Point(4, 6));
    EXPECT_EQ(e[3].points[0], Point(1, 6));
    EXPECT_EQ(e[4].type, PathElementType::CloseSubpath);

    const cg::PathRef ellipse = cg::Path::makeEllipseInRect(Rect(0, 0, 20, 10));
    ASSERT_EQ(ellipse->elementCount(), 6u);
    // Angle zero is the right end of the horizontal axis: centre (10, 5) plus the radius 10. The
    // six elements are a move, four cubics and a close.
    EXPECT_EQ(ellipse->elements()[0].points[0], Point(20, 5));
    EXPECT_EQ(ellipse->elements()[1].points[2], Point(10, 10)); // towards increasing angle
    EXPECT_TRUE(kesNear(ellipse->pathBoundingBox(), Rect(0, 0, 20, 10), 1e-9));
    // Every point of the cubic approximation lies within 0.03 % of the radius of the circle.
    MutablePath circle;
    // Starts at an odd angle, so the quarters do not line up with the axes.
    circle.addArc(Point(0, 0), 100, 0.3, 0.3 + 2 * M_PI, false);
    Point prev = circle.elements()[0].points[0];
    for (std::size_t i = 1; i < circle.elements().size(); ++i) {
        const auto &c = circle.elements()[i];
        ASSERT_EQ(c.type, PathElementType::AddCurveToPoint);
        for (double t = 0; t <= 1; t += 0.05) {
            // The segment starts where the one before ended, which is why prev moves on after each
            // element.
            const Point q = cubicAt(prev, c.points[0], c.points[1], c.points[2], t);
            EXPECT_NEAR(std::hypot(q.x, q.y), 100, 0.03);
        }
        prev = c.points[2];
    }
    EXPECT_EQ(circle.elements().size(), 5u); // four quarter turns

    // The sweep is the signed angle really drawn. From a quarter turn to 0 with increasing angle
    // the end is wrapped forward by a full turn, giving three quarters; two full turns are cut to
    // one; equal angles draw no curve.
    struct Row { double start, end; bool clockwise; double sweep; };
    const Row rows[] = {
        {0, M_PI / 2, false, M_PI / 2},
        {M_PI / 2, 0, false, 3 * M_PI / 2},
        {0, M_PI / 2, true, -3 * M_PI / 2},
        {0, 4 * M_PI, false, 2 * M_PI},
        {1, 1, false, 0},
    };
    for (const Row &r : rows) {
        MutablePath arc;
        // A current point away from the arc makes addArc join it with a line, so each row has a
        // move and a line before its curves.
        arc.moveTo(Point(-50, -50));
        arc.addArc(Point(0, 0), 1, r.start, r.end, r.clockwise);
        ASSERT_GE(arc.elements().size(), 2u);
        EXPECT_EQ(arc.elements()[1].type, PathElementType::AddLineToPoint); // joined to the current point
        // One cubic for each started quarter turn. The small slack keeps a rounding error from
        // turning exactly 3 quarters into 4.
        const int quarters = r.sweep == 0 ? 0 : static_cast<int>(std::ceil(std::fabs(r.sweep) / (M_PI / 2) - 1e-9));
        EXPECT_EQ(arc.elements().size(), 2u + quarters) << r.start << " " << r.end;
        const Point end = arc.currentPoint();
        EXPECT_NEAR(end.x, std::cos(r.start + r.sweep), 1e-12);
        EXPECT_NEAR(end.y, std::sin(r.start + r.sweep), 1e-12);
        if (quarters > 0) {
            // The first handle leaves in the direction of the sweep.
            const Point c1 = arc.elements()[2].points[0];
            // Cross product of the radius at the start with the step to the first handle: positive
            // when the handle points towards increasing angles.
            const double cross = std::cos(r.start) * (c1.y - std::sin(r.start)) - std::sin(r.start) * (c1.x - std::cos(r.start));
            EXPECT_EQ(cross > 0, r.sweep > 0);
        }
    }
}

TEST(CGPath, TransformedCopyAndContainment)
{
    const cg::PathRef square = cg::Path::makeRect(Rect(0, 0, 10, 10));
    // The scaling acts first: x from 0 to 10 becomes 0 to 20 and is then moved to 5 to 25.
    const cg::PathRef moved = square->copyByTransforming(cg::AffineTransform::makeTranslation(5, 0).scaledBy(2, 1));
    EXPECT_TRUE(kesNear(moved->boundingBox(), Rect(5, 0, 20, 10)));
    EXPECT_TRUE(square->containsPoint(Point(5, 5)));
    EXPECT_FALSE(square->containsPoint(Point(15, 5)));
    const cg::AffineTransform t = cg::AffineTransform::makeTranslation(100, 0);
    // The transform moves the path, not the point: the square now covers x from 100 to 110.
    EXPECT_TRUE(square->containsPoint(Point(105, 5), cg::FillRule::Winding, &t));
    // A square inside a square of the same orientation: non-zero fills the hole, even-odd does not.
    MutablePath nested;
    nested.addRect(Rect(0, 0, 10, 10));
    nested.addRect(Rect(3, 3, 4, 4));
    const cg::PathRef n = nested.copy();
    EXPECT_TRUE(n->containsPoint(Point(5, 5), cg::FillRule::Winding));
    EXPECT_FALSE(n->containsPoint(Point(5, 5), cg::FillRule::EvenOdd));
    EXPECT_TRUE(n->containsPoint(Point(1, 1), cg::FillRule::EvenOdd));
    EXPECT_TRUE(cg::Path::makeEllipseInRect(Rect(0, 0, 10, 10))->containsPoint(Point(5, 9.9)));
    // Inside the bounding box but about 6.4 from the centre, with a radius of 5.
    EXPECT_FALSE(cg::Path::makeEllipseInRect(Rect(0, 0, 10, 10))->containsPoint(Point(0.5, 0.5)));
}

TEST(CGPath, FlatteningStaysWithinTolerance)
{
    // A fixed seed, so each run sees the same curves.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-100, 100);
    for (double tolerance : {1.0, 0.15, 0.01}) {
        for (int n = 0; n < 20; ++n) {
            // Braced lists are evaluated in order; call arguments are not.
            const Point a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)}, c{coord(rng), coord(rng)}, d{coord(rng), coord(rng)};
            MutablePath m;
            m.moveTo(a);
            m.curveTo(b, c, d);
            const cg::PathRef flat = m.copy()->copyByFlattening(tolerance);
            std::vector<Point> poly;
            for (const auto &e : flat->elements()) {
                ASSERT_TRUE(e.type == PathElementType::MoveToPoint || e.type == PathElementType::AddLineToPoint);
                poly.push_back(e.points[0]);
            }
            // Compared exactly: the last line ends on the curve's own end point, so joined curves
            // leave no gap.
            EXPECT_EQ(poly.back(), d);
            // Samples of the true curve are measured against the polyline; the factor leaves room
            // for rounding.
            for (double t = 0; t <= 1; t += 0.01) EXPECT_LE(distanceToPolyline(cubicAt(a, b, c, d, t), poly), tolerance * 1.0001);
        }
    }
    // Finer tolerance, more segments; a straight cubic is one segment.
    MutablePath arc;
    arc.addEllipseInRect(Rect(0, 0, 100, 100));
    EXPECT_LT(arc.copy()->copyByFlattening(1)->elementCount(), arc.copy()->copyByFlattening(0.01)->elementCount());
    MutablePath straight;
    straight.moveTo(Point(0, 0));
    straight.curveTo(Point(1, 0), Point(2, 0), Point(3, 0));
    // The move-to and one line.
    EXPECT_EQ(straight.copy()->copyByFlattening(0.1)->elementCount(), 2u);
    // Degenerate tolerances and coordinates end promptly.
    EXPECT_EQ(arc.copy()->copyByFlattening(INFINITY)->elementCount(), 6u);
    // Each of the four cubics becomes a single line, which makes six elements with the move and
    // the close.
    EXPECT_EQ(arc.copy()->copyByFlattening(NAN)->elementCount(), 6u);
    // No number of segments meets a tolerance of zero, so a cap of 65536 for each cubic ends the
    // work; 2 more for the move and the close.
    EXPECT_LE(arc.copy()->copyByFlattening(0)->elementCount(), 4u * 65536 + 2);
    MutablePath bad;
    bad.moveTo(Point(0, 0));
    bad.curveTo(Point(NAN, 0), Point(1, 1), Point(2, 2));
    // A control point that is not a number cannot be measured, so the curve falls back to one
    // line.
    EXPECT_EQ(bad.copy()->copyByFlattening(0.1)->elementCount(), 2u);
    // Quadratics flatten as the same curve.
    MutablePath quad;
    quad.moveTo(Point(0, 0));
    quad.quadTo(Point(50, 100), Point(100, 0));
    // Begins with the start point, since the loop below collects line-tos only.
    std::vector<Point> poly = {Point(0, 0)};
    // The flattened path must outlive the loop over its elements.
    const cg::PathRef flatQuad = quad.copy()->copyByFlattening(0.1);
    for (const auto &e : flatQuad->elements())
        if (e.type == PathElementType::AddLineToPoint) poly.push_back(e.points[0]);
    // Both end points have y = 0, so only the control point's term is left in y.
    for (double t = 0; t <= 1; t += 0.01) {
        const Point q((1 - t) * (1 - t) * 0 + 2 * (1 - t) * t * 50 + t * t * 100, 2 * (1 - t) * t * 100);
        EXPECT_LE(distanceToPolyline(q, poly), 0.1 * 1.0001);
    }
}
