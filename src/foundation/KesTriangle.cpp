/*
 * Measures points of a triangle relative to a vertex and its opposite side, and turns such a pair
 * of measures into a point. The public functions pick a Corner, and one set of helpers then serves
 * all three vertices. Clamping asks beyondSide about each side, and the containment test relies on
 * clamping.
 */
#include "foundation/KesTriangle.h"

KesTriangle KesTriangleMake(KesPoint2D a, KesPoint2D b, KesPoint2D c)
{
    const KesDouble angle = KesAngleAtVertex(true, a, b, c);
    // Collinear points fail too; their altitudes would be 0, and relativeDistance divides by the
    // altitude.
    KES_ASSERT(angle > 0 && angle < 180, "Points in KesTriangle must be in clockwise order");
    return {a, b, c};
}

KesTriangle KesTriangleOffset(const KesTriangle &t, KesVector2D v)
{
    return KesTriangleMake(KesPoint2DAddVector(t.a, v), KesPoint2DAddVector(t.b, v), KesPoint2DAddVector(t.c, v));
}

namespace {

// The roles of one vertex: the vertex and its opposite side from → to.
struct Corner { KesPoint2D vertex, from, to; };

// The sides follow the cyclic order b→c, c→a, a→b, which keeps the vertex on the same side of from
// → to for each corner, so the helpers need no special cases.
Corner cornerA(const KesTriangle &t) { return {t.a, t.b, t.c}; }
Corner cornerB(const KesTriangle &t) { return {t.b, t.c, t.a}; }
Corner cornerC(const KesTriangle &t) { return {t.c, t.a, t.b}; }

KesDouble altitude(const Corner &k) { return KesLine2DDistanceToPoint(KesLine2DMake(k.from, k.to), k.vertex); }

// Through the vertex, parallel to the opposite side.
KesLine2D parallelThroughVertex(const Corner &k)
{
    return KesLine2DMake(k.vertex, KesPoint2DAddVector(k.vertex, KesVector2DFromPoints(k.from, k.to)));
}

// With an altitude of 10, a point 4 away from the parallel through the vertex gives 0.4.
KesDouble relativeDistance(const Corner &k, KesPoint2D p)
{
    return KesLine2DDistanceToPoint(parallelThroughVertex(k), p) / altitude(k);
}

KesDouble relativePosition(const Corner &k, KesPoint2D p)
{
    // At the vertex itself the line through vertex and point has no direction, so there is nothing
    // to intersect and 0 is chosen.
    if (KesPoint2DEqual(p, k.vertex)) return 0;
    return KesLine2DIntersectionParameter(KesLine2DMake(k.from, k.to), {k.vertex, p});
}

// Finds m at position s on the side, shifts the side along its normal by the rest of the altitude
// and cuts it with the line from the vertex to m. With d = 0.25 and an altitude of 8 the shift is
// 6; with d = 1 it is 0 and the result is m.
KesPoint2D pointForRelativeCoordinates(const Corner &k, KesDouble d, KesDouble s)
{
    const KesLine2D side = KesLine2DMake(k.from, k.to);
    const KesPoint2D m = KesLine2DPointAtParameter(s, side);
    const KesDouble h = altitude(k);
    const KesVector2D n = KesVector2DNormalize(KesVector2DRotateClockwise90(KesVector2DFromPoints(k.to, k.from)));
    const KesVector2D shift = KesVector2DMultiplyByScalar(n, (1 - d) * h);
    const KesLine2D moved = {KesPoint2DAddVector(k.from, shift), KesPoint2DAddVector(k.to, shift)};
    return KesLine2DIntersection(moved, KesLine2DMake(k.vertex, m));
}

// Past the side, the distance from the parallel is the altitude plus the distance from the side.
// With altitude 10, a point 3 past it gives 13 against 13, true; one 3 short of it gives 7 against
// 13, false. A point on the side counts as beyond.
bool beyondSide(const Corner &k, KesPoint2D p)
{
    const KesDouble fromParallel = KesLine2DDistanceToPoint(parallelThroughVertex(k), p);
    const KesDouble fromSide = KesLine2DDistanceToPoint(KesLine2DMake(k.from, k.to), p);
    return KesMoreOrEqual(fromParallel, altitude(k) + fromSide);
}

} // namespace

KesDouble KesTriangleAltitudeA(const KesTriangle &t) { return altitude(cornerA(t)); }
KesDouble KesTriangleAltitudeB(const KesTriangle &t) { return altitude(cornerB(t)); }
KesDouble KesTriangleAltitudeC(const KesTriangle &t) { return altitude(cornerC(t)); }
KesLine2D KesTriangleLineThroughAParallelToBC(const KesTriangle &t) { return parallelThroughVertex(cornerA(t)); }
KesLine2D KesTriangleLineThroughBParallelToCA(const KesTriangle &t) { return parallelThroughVertex(cornerB(t)); }
KesLine2D KesTriangleLineThroughCParallelToAB(const KesTriangle &t) { return parallelThroughVertex(cornerC(t)); }

KesDouble KesTriangleRelativeDistanceFromVertexA(const KesTriangle &t, KesPoint2D p) { return relativeDistance(cornerA(t), p); }
KesDouble KesTriangleRelativeDistanceFromVertexB(const KesTriangle &t, KesPoint2D p) { return relativeDistance(cornerB(t), p); }
// Measured from c like the others from their vertices: 0 at c, 1 on the base a→b.
KesDouble KesTriangleRelativeDistanceFromBase(const KesTriangle &t, KesPoint2D p) { return relativeDistance(cornerC(t), p); }
KesDouble KesTriangleRelativePositionAlongBC(const KesTriangle &t, KesPoint2D p) { return relativePosition(cornerA(t), p); }
KesDouble KesTriangleRelativePositionAlongCA(const KesTriangle &t, KesPoint2D p) { return relativePosition(cornerB(t), p); }
KesDouble KesTriangleRelativePositionAlongBase(const KesTriangle &t, KesPoint2D p) { return relativePosition(cornerC(t), p); }

KesPoint2D KesTrianglePointForRelativeCoordinatesAtA(const KesTriangle &t, KesDouble d, KesDouble s)
{
    return pointForRelativeCoordinates(cornerA(t), d, s);
}
KesPoint2D KesTrianglePointForRelativeCoordinatesAtB(const KesTriangle &t, KesDouble d, KesDouble s)
{
    return pointForRelativeCoordinates(cornerB(t), d, s);
}
KesPoint2D KesTrianglePointForRelativeCoordinates(const KesTriangle &t, KesDouble d, KesDouble s)
{
    return pointForRelativeCoordinates(cornerC(t), d, s);
}

KesPoint2D KesTriangleClampPoint(const KesTriangle &t, KesPoint2D p)
{
    const bool beyondBC = beyondSide(cornerA(t), p);
    const bool beyondCA = beyondSide(cornerB(t), p);
    const bool beyondAB = beyondSide(cornerC(t), p);
    // The pairs come before the single sides: a point beyond two sides goes to the vertex they
    // share, where a single test would look at one side only.
    if (beyondCA && beyondBC) return t.c;
    if (beyondBC && beyondAB) return t.b;
    if (beyondCA && beyondAB) return t.a;
    // Closest point on the segment, not on the endless line, so the result cannot leave the
    // triangle past a corner.
    if (beyondCA) return KesLine2DClosestPointOnSegment({t.c, t.a}, p);
    if (beyondAB) return KesLine2DClosestPointOnSegment({t.a, t.b}, p);
    if (beyondBC) return KesLine2DClosestPointOnSegment({t.b, t.c}, p);
    return p;
}

bool KesTriangleContainsPoint(const KesTriangle &t, KesPoint2D p)
{
    // The comparison is exact, so even a tiny move by the clamp means not contained; a point
    // beyond no side comes back unchanged.
    return KesPoint2DExactlyEqual(KesTriangleClampPoint(t, p), p);
}
