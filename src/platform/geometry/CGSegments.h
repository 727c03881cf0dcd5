#pragma once
// Tolerant equality of coordinates and points, and the crossing of two
// straight segments: the one definition that the platform's paths and the
// foundation's lines (KesEqual, KesLine2D) both use.

#include "platform/geometry/CGGeometry.h"

#include <cmath>

namespace cg {

// The system's tolerance: doubles within 1e-4, strictly.
inline constexpr double CoordinateTolerance = 1e-4;

// Equal within the tolerance; NaN equals only NaN.
inline bool CoordinatesEqual(double a, double b)
{
    if (std::isnan(a)) return std::isnan(b);
    if (a == b) return true;
    // Written as two bounds rather than |a − b| < tolerance so that values
    // exactly one tolerance apart (1.0 and 1.0001) are unequal despite the
    // rounding of the subtraction.
    return a < b + CoordinateTolerance && b < a + CoordinateTolerance;
}
inline bool PointsEqual(Point a, Point b) { return CoordinatesEqual(a.x, b.x) && CoordinatesEqual(a.y, b.y); }

// Where the lines through a1→a2 and b1→b2 cross: at a1 + t·(a2 − a1) and
// b1 + u·(b2 − b1). Parallel lines have no crossing (t and u NaN).
struct SegmentCrossing {
    double t, u;
    bool parallel;
};
SegmentCrossing SegmentCrossingOfLines(Point a1, Point a2, Point b1, Point b2);

// Whether the segments cross or touch (both parameters within 0 … 1);
// parallel segments never do.
bool SegmentsIntersect(Point a1, Point a2, Point b1, Point b2);

} // namespace cg
