/*
 * Solves for where two lines meet using 2D cross products, then tests the segments by parameter
 * range, ends included. Only an exactly zero denominator counts as parallel, which covers
 * zero-length segments too.
 */
#include "platform/geometry/CGSegments.h"

namespace cg {

SegmentCrossing SegmentCrossingOfLines(Point a1, Point a2, Point b1, Point b2)
{
    const double d1x = a2.x - a1.x, d1y = a2.y - a1.y, d2x = b2.x - b1.x, d2y = b2.y - b1.y;
    const double wx = a1.x - b1.x, wy = a1.y - b1.y;
    const double den = d1x * d2y - d1y * d2x;
    if (den == 0) return {NAN, NAN, true};
    return {(d2x * wy - d2y * wx) / den, (d1x * wy - d1y * wx) / den, false};
}

bool SegmentsIntersect(Point a1, Point a2, Point b1, Point b2)
{
    const SegmentCrossing c = SegmentCrossingOfLines(a1, a2, b1, b2);
    return !c.parallel && c.t >= 0 && c.t <= 1 && c.u >= 0 && c.u <= 1;
}

} // namespace cg
