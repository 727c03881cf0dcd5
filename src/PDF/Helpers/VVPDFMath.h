#pragma once
// The PDF library's small numeric helpers: rounding to a step, linear
// interpolation, clamping, and comparisons with an absolute tolerance.

#include "platform/geometry/CGGeometry.h"

#include <cmath>

inline double VVRoundToMultiple(double value, double step) { return std::round(value / step) * step; }
inline double VVCeilToMultiple(double value, double step) { return std::ceil(value / step) * step; }
// (value − from) / (to − from); 0 when to equals from.
inline double VVInverseLerp(double from, double value, double to) { return to == from ? 0.0 : (value - from) / (to - from); }
inline double VVLerp(double from, double fraction, double to) { return from + (to - from) * fraction; }
// Raised to the minimum, then lowered to the maximum.
inline double VVClamp(double minimum, double value, double maximum)
{
    const double raised = value < minimum ? minimum : value;
    return raised > maximum ? maximum : raised;
}
// Within −1e8 … 1e8, the range every bridged real is kept in.
inline double VVClampToLimit(double value) { return VVClamp(-1e8, value, 1e8); }
inline bool VVPointsEqualWithTolerance(cg::Point a, cg::Point b, double tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}
inline bool VVRectsEqualWithTolerance(const cg::Rect &a, const cg::Rect &b, double tolerance)
{
    return VVPointsEqualWithTolerance(a.origin, b.origin, tolerance) && std::fabs(a.size.width - b.size.width) <= tolerance
           && std::fabs(a.size.height - b.size.height) <= tolerance;
}
