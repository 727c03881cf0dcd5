/*
 * Turns quadratic and cubic curves into polylines, with steps even in the curve parameter. The
 * scaled control polygon fixes the count n, then each point comes from the last by adding
 * differences, so the loop evaluates no polynomial. The scale affects only n; the points stay in
 * the curve's own units.
 */
#include "Orvo/Paths/OrvoFlattening.h"

#include <cmath>

namespace {

float orvoScaledLegLength(OrvoFloat2 from, OrvoFloat2 to, OrvoFloat2 scale)
{
    const float dx = (to.x - from.x) * scale.x;
    const float dy = (to.y - from.y) * scale.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

std::int32_t OrvoFlatteningSegmentCount(float controlPolygonLength)
{
    // A length of 17 gives 4.25, so 5 segments; 12 gives 3, which is raised to 4.
    const float n = std::ceil(controlPolygonLength * 0.25f);
    // 2^31 is the first float past the int32 range; written so that NaN fails the test too.
    if (!(n > 3.0f && n < 2147483648.0f)) return 4;
    return static_cast<std::int32_t>(n);
}

void OrvoFlattenQuadCurve(OrvoFloat2 start, OrvoFloat2 control, OrvoFloat2 end, OrvoFloat2 scale, OrvoPoint2DBuffer &output)
{
    const std::int32_t n = OrvoFlatteningSegmentCount(orvoScaledLegLength(start, control, scale) + orvoScaledLegLength(control, end, scale));
    output.reserve(std::size_t(n) + 1);
    output.append(start);
    const double t = float(1.0 / n);
    // The curve is start + 2bt + at²; a and b are taken in double, and only the differences are
    // rounded to float.
    const double ax = double(start.x) - 2.0 * control.x + end.x, ay = double(start.y) - 2.0 * control.y + end.y;
    const double bx = double(control.x) - start.x, by = double(control.y) - start.y;
    OrvoFloat2 p = start;
    // On one axis, points 0, 1, 4 with n = 4 give a = 2, b = 1, d1 = 0.625 and d2 = 0.25, so the
    // loop appends 0.625, 1.5 and 2.625.
    OrvoFloat2 d1{float(t * t * ax + 2 * t * bx), float(t * t * ay + 2 * t * by)};
    const OrvoFloat2 d2{float(2 * t * t * ax), float(2 * t * t * ay)};
    for (std::int32_t i = 1; i < n; ++i) {
        p.x += d1.x, p.y += d1.y;
        output.append(p);
        d1.x += d2.x, d1.y += d2.y;
    }
    // The loop stops one step short, so rounding gathered in p does not reach the endpoint.
    output.append(end);
}

void OrvoFlattenCubicCurve(OrvoFloat2 start, OrvoFloat2 control1, OrvoFloat2 control2, OrvoFloat2 end, OrvoFloat2 scale,
                           OrvoPoint2DBuffer &output)
{
    const std::int32_t n = OrvoFlatteningSegmentCount(orvoScaledLegLength(start, control1, scale)
                                                      + orvoScaledLegLength(control1, control2, scale)
                                                      + orvoScaledLegLength(control2, end, scale));
    output.reserve(std::size_t(n) + 1);
    output.append(start);
    const double t = float(1.0 / n);
    const double t2 = t * t, t3 = t2 * t;
    const double ax = double(end.x) - 3.0 * control2.x + 3.0 * control1.x - start.x;
    const double ay = double(end.y) - 3.0 * control2.y + 3.0 * control1.y - start.y;
    const double bx = double(start.x) - 2.0 * control1.x + control2.x, by = double(start.y) - 2.0 * control1.y + control2.y;
    const double cx = double(control1.x) - start.x, cy = double(control1.y) - start.y;
    OrvoFloat2 p = start;
    // Differences at the start of at³ + 3bt² + 3ct; the third one, d3, is constant for a cubic.
    OrvoFloat2 d1{float(t3 * ax + 3 * t2 * bx + 3 * t * cx), float(t3 * ay + 3 * t2 * by + 3 * t * cy)};
    OrvoFloat2 d2{float(6 * t3 * ax + 6 * t2 * bx), float(6 * t3 * ay + 6 * t2 * by)};
    const OrvoFloat2 d3{float(6 * t3 * ax), float(6 * t3 * ay)};
    for (std::int32_t i = 1; i < n; ++i) {
        p.x += d1.x, p.y += d1.y;
        output.append(p);
        // d1 must take the old d2 before d2 grows by d3; swapped, the points would leave the
        // curve.
        d1.x += d2.x, d1.y += d2.y;
        d2.x += d3.x, d2.y += d3.y;
    }
    output.append(end);
}
