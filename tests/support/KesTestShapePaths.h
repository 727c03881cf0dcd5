#pragma once
// Outlines the shape-detection and PDF-import tests draw: closed polygons,
// rectangles, circles and ellipses of four (or two) cubic arcs, rounded
// rectangles, capsules, regular polygons and stars, each about a centre, at
// a rotation (radians, counterclockwise) and drawn either way round.

#include "platform/graphics/NSBezierPath.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kes_test {

// The control distance of a quarter circle of radius 1.
inline constexpr double KesQuarterArcKappa = 0.5522847498307936;

inline cg::Point rotatedAbout(cg::Point p, cg::Point center, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = p.x - center.x, y = p.y - center.y;
    return {center.x + x * c - y * s, center.y + x * s + y * c};
}

// Lines through the points, closed (or not) at the end.
inline ns::BezierPathPtr polygonPath(const std::vector<cg::Point> &points, bool close = true)
{
    ns::BezierPathPtr path = ns::BezierPath::bezierPath();
    path->moveToPoint(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path->lineToPoint(points[i]);
    if (close) path->closePath();
    return path;
}

// The corners of a w × h rectangle about its centre, counterclockwise from the lower left.
inline std::vector<cg::Point> rectangleCorners(cg::Point center, double w, double h, double rotation = 0)
{
    std::vector<cg::Point> corners{{center.x - w / 2, center.y - h / 2}, {center.x + w / 2, center.y - h / 2},
                                   {center.x + w / 2, center.y + h / 2}, {center.x - w / 2, center.y + h / 2}};
    for (cg::Point &p : corners) p = rotatedAbout(p, center, rotation);
    return corners;
}

// An ellipse of radii rx, ry as `arcs` cubic arcs (4 for a true outline), starting on the +x axis.
inline ns::BezierPathPtr ellipsePath(cg::Point center, double rx, double ry, int arcs = 4, double rotation = 0, bool clockwise = false)
{
    ns::BezierPathPtr path = ns::BezierPath::bezierPath();
    const double step = 2 * std::numbers::pi / arcs * (clockwise ? -1 : 1);
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    const auto at = [&](double a) { return rotatedAbout({center.x + rx * std::cos(a), center.y + ry * std::sin(a)}, center, rotation); };
    const auto tangent = [&](double a) { return rotatedAbout({center.x - rx * std::sin(a), center.y + ry * std::cos(a)}, center, rotation); };
    path->moveToPoint(at(0));
    for (int i = 0; i < arcs; ++i) {
        const double a0 = step * i, a1 = step * (i + 1);
        const cg::Point p0 = at(a0), p1 = at(a1);
        const cg::Point t0 = tangent(a0), t1 = tangent(a1);
        const cg::Point d0{t0.x - center.x, t0.y - center.y}, d1{t1.x - center.x, t1.y - center.y};
        path->curveToPoint(p1, {p0.x + k * d0.x, p0.y + k * d0.y}, {p1.x - k * d1.x, p1.y - k * d1.y});
    }
    path->closePath();
    return path;
}

// A w × h rectangle with corners of radius r (a capsule when r is half the
// shorter side), counterclockwise from the bottom side; `radii` (lower right,
// upper right, upper left, lower left) overrides r per corner.
inline ns::BezierPathPtr roundedRectanglePath(cg::Point center, double w, double h, double r, double rotation = 0, std::vector<double> radii = {})
{
    if (radii.empty()) radii = {r, r, r, r};
    ns::BezierPathPtr path = ns::BezierPath::bezierPath();
    const double l = center.x - w / 2, b = center.y - h / 2, rt = center.x + w / 2, t = center.y + h / 2;
    const auto p = [&](double x, double y) { return rotatedAbout({x, y}, center, rotation); };
    const double r0 = radii[0], r1 = radii[1], r2 = radii[2], r3 = radii[3];
    const double k0 = KesQuarterArcKappa * r0, k1 = KesQuarterArcKappa * r1, k2 = KesQuarterArcKappa * r2, k3 = KesQuarterArcKappa * r3;
    path->moveToPoint(p(l + r3, b));
    path->lineToPoint(p(rt - r0, b));
    path->curveToPoint(p(rt, b + r0), p(rt - r0 + k0, b), p(rt, b + r0 - k0));
    path->lineToPoint(p(rt, t - r1));
    path->curveToPoint(p(rt - r1, t), p(rt, t - r1 + k1), p(rt - r1 + k1, t));
    path->lineToPoint(p(l + r2, t));
    path->curveToPoint(p(l, t - r2), p(l + r2 - k2, t), p(l, t - r2 + k2));
    path->lineToPoint(p(l, b + r3));
    path->curveToPoint(p(l + r3, b), p(l, b + r3 - k3), p(l + r3 - k3, b));
    path->closePath();
    return path;
}

// The vertices of a regular polygon of n sides, the first at `firstAngle` (radians from +x).
inline std::vector<cg::Point> regularPolygonPoints(cg::Point center, double radius, int n, double firstAngle = std::numbers::pi / 2,
                                                   bool clockwise = false)
{
    std::vector<cg::Point> points;
    for (int i = 0; i < n; ++i) {
        const double a = firstAngle + (clockwise ? -1 : 1) * 2 * std::numbers::pi * i / n;
        points.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
    return points;
}

// A star of `points` points, outer and inner radius, the first outer point at `firstAngle`.
inline std::vector<cg::Point> starPoints(cg::Point center, double outer, double inner, int points, double firstAngle = std::numbers::pi / 2)
{
    std::vector<cg::Point> ring;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = firstAngle + std::numbers::pi * i / points;
        const double r = i % 2 == 0 ? outer : inner;
        ring.push_back({center.x + r * std::cos(a), center.y + r * std::sin(a)});
    }
    return ring;
}

} // namespace kes_test
