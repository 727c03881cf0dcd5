/*
 * Solves a cubic bezier for the parameter that belongs to an x, then reads the y or the slope
 * there. Both queries go through CubicParameterForX, so they agree on the parameter, and both take
 * the curve point from CubicPointAtParameter.
 */
#include "platform/geometry/CGCubicSolver.h"

#include "platform/core/KesAssert.h"
#include "platform/geometry/CGSegments.h"

namespace cg {

namespace {

Point cubicSolverInterpolate(Point a, Point b, double t) { return Point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

// The first of p1, p2, p3 that is not exactly p0.
Point cubicSolverFirstOtherPoint(Point p0, Point p1, Point p2, Point p3)
{
    if (!(p0.x == p1.x && p0.y == p1.y)) return p1;
    if (!(p0.x == p2.x && p0.y == p2.y)) return p2;
    if (!(p0.x == p3.x && p0.y == p3.y)) return p3;
    KES_FAIL("You provided 4 equal points.");
}

} // namespace

double CubicParameterForX(const CubicPoints &c, double x)
{
    const double x0 = c.p0.x, x1 = c.p1.x, x2 = c.p2.x, x3 = c.p3.x;
    // Coefficients of x(t) = A·t³ + B·t² + C·t + x0, so the loop can evaluate the curve and its
    // derivative cheaply.
    const double A = -x0 + 3 * x1 - 3 * x2 + x3, B = 3 * (x0 - 2 * x1 + x2), C = 3 * (x1 - x0);
    double t = (x - x0) / (x3 - x0);
    for (int i = 0; i < 13; ++i) {
        // With x coordinates 0, 0, 1, 1 and x = 0.25, the first pass has t = 0.25, r = −0.09375
        // and a derivative of 1.125, so t moves to about 0.333.
        const double r = x0 + t * (C + t * (B + t * A)) - x;
        if (r == 0) break;
        t -= r / (3 * A * t * t + 2 * B * t + C);
    }
    return t;
}

Point CubicPointAtParameter(const CubicPoints &c, double t)
{
    const Point l = cubicSolverInterpolate(c.p0, c.p1, t);
    const Point o = cubicSolverInterpolate(c.p1, c.p2, t);
    const Point m = cubicSolverInterpolate(c.p2, c.p3, t);
    return cubicSolverInterpolate(cubicSolverInterpolate(l, o, t), cubicSolverInterpolate(o, m, t), t);
}

double CubicValueAtX(const CubicPoints &c, double x) { return CubicPointAtParameter(c, CubicParameterForX(c, x)).y; }

double CubicSlopeAtX(const CubicPoints &c, double x)
{
    const double t = CubicParameterForX(c, x);
    // A control lying on the end point would give 0 / 0 as the slope, so the ends look for a point
    // that differs.
    if (CoordinatesEqual(t, 0)) {
        const Point q = cubicSolverFirstOtherPoint(c.p0, c.p1, c.p2, c.p3);
        return (q.y - c.p0.y) / (q.x - c.p0.x);
    }
    if (CoordinatesEqual(t, 1)) {
        // The points are passed in reverse so that the search runs backwards from the end.
        const Point q = cubicSolverFirstOtherPoint(c.p3, c.p2, c.p1, c.p0);
        return (c.p3.y - q.y) / (c.p3.x - q.x);
    }
    // The second half after de Casteljau's split at t starts at the point
    // on the curve and leaves it along the tangent.
    const Point o = cubicSolverInterpolate(c.p1, c.p2, t);
    const Point m = cubicSolverInterpolate(c.p2, c.p3, t);
    const Point s = cubicSolverInterpolate(o, m, t);
    const Point u = CubicPointAtParameter(c, t);
    return (s.y - u.y) / (s.x - u.x);
}

} // namespace cg
