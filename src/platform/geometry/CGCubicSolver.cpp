#include "platform/geometry/CGCubicSolver.h"

namespace cg {

namespace {

Point cubicSolverInterpolate(Point a, Point b, double t) { return Point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

} // namespace

double CubicParameterForX(const CubicPoints &c, double x)
{
    const double x0 = c.p0.x, x1 = c.p1.x, x2 = c.p2.x, x3 = c.p3.x;
    const double A = -x0 + 3 * x1 - 3 * x2 + x3, B = 3 * (x0 - 2 * x1 + x2), C = 3 * (x1 - x0);
    double t = (x - x0) / (x3 - x0);
    for (int i = 0; i < 13; ++i) {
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

} // namespace cg
