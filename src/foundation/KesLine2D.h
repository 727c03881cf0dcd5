/*
 * Defines lines and circles as plain value records and gives the short operations on them inline,
 * with the longer ones declared for the source file. Closest points, distances and containment all
 * rest on KesLine2DClosestPoint, whose flag chooses between the infinite line and the segment.
 * Constructions that can fail to have an answer signal it with the NaN constants below, so such
 * results need a test with KesPoint2DIsBad or KesLine2DIsBad before use.
 */
#pragma once
// The plane's line and circle records and the constructions on them. A
// KesLine2D serves both as the segment a→b and as the infinite line through
// a and b; each function says which. No result is a NaN point or line.

#include "foundation/KesGeometry2D.h"

// The order of the ends matters: it gives the direction for vectors, parameters and sides.
struct KesLine2D { KesPoint2D a, b; };
struct KesCircle2D { KesPoint2D center; KesDouble radius; };

// NaN never compares equal to itself, so == on the coordinates cannot detect this value;
// KesPoint2DIsBad does.
inline constexpr KesPoint2D KesPoint2DBad = {NAN, NAN};
inline constexpr KesLine2D KesLine2DBad = {{NAN, NAN}, {NAN, NAN}};

// ---- Making lines

// Requires distinct points (KesLine2DMakeOrBad is the form for input that may be degenerate).
inline KesLine2D KesLine2DMake(KesPoint2D a, KesPoint2D b)
{
    // Equal ends leave the line without a direction, and projecting on it would divide zero by
    // zero.
    KES_ASSERT(!KesPoint2DEqual(a, b), "Points A and B of KesLine2D should not be equal: %g, %g", a.x, a.y);
    return {a, b};
}
inline KesLine2D KesLine2DMakeOrBad(KesPoint2D a, KesPoint2D b) { return KesPoint2DEqual(a, b) ? KesLine2DBad : KesLine2D{a, b}; }
KesLine2D KesLine2DMakeWithAngle(KesPoint2D p, KesDouble angle);
inline KesLine2D KesLine2DMakeWithVector(KesPoint2D p, KesVector2D v) { return KesLine2DMake(p, KesPoint2DAddVector(p, v)); }
KesLine2D KesLine2DPerpendicularBisector(KesPoint2D a, KesPoint2D b);
KesLine2D KesLine2DMakeThroughRectPoints(cg::Rect rect, KesRectPoint from, KesRectPoint to);
KesLine2D KesLine2DRectMinXEdge(cg::Rect rect);
KesLine2D KesLine2DRectMaxXEdge(cg::Rect rect);
KesLine2D KesLine2DRectMinYEdge(cg::Rect rect);
KesLine2D KesLine2DRectMaxYEdge(cg::Rect rect);
KesLine2D KesLine2DRectVerticalCenterLine(cg::Rect rect);
KesLine2D KesLine2DRectHorizontalCenterLine(cg::Rect rect);
KesLine2D KesLine2DInset(KesLine2D line, KesDouble startInset, KesDouble endInset);
KesLine2D KesLine2DShortenedSymmetrically(KesLine2D line, KesDouble inset);

// ---- Measuring and testing

inline KesDouble KesLine2DLength(KesLine2D l) { return KesPoint2DDistance(l.a, l.b); }
// The vector from a to b; its length is that of the segment, not 1.
inline KesVector2D KesVector2DFromLine2D(KesLine2D l) { return KesVector2DFromPoints(l.b, l.a); }
inline KesPoint2D KesLine2DMidpoint(KesLine2D l) { return KesPoint2DInterpolate(l.a, l.b, 0.5); }
// One bad end is enough to make the whole line bad.
inline bool KesLine2DIsBad(KesLine2D l) { return KesPoint2DIsBad(l.a) || KesPoint2DIsBad(l.b); }
// Compares end by end, so a→b and b→a are different lines here even though they cover the same
// points.
inline bool KesLine2DEqual(KesLine2D l1, KesLine2D l2) { return KesPoint2DEqual(l1.a, l2.a) && KesPoint2DEqual(l1.b, l2.b); }
inline KesHashValue KesLine2DHash(KesLine2D l) { return KesHashCombine({KesPoint2DHash(l.a), KesPoint2DHash(l.b)}); }
QString NSStringFromKesLine2D(KesLine2D l);
inline bool KesLine2DIsVertical(KesLine2D l) { return KesEqual(l.a.x, l.b.x); }
inline bool KesLine2DIsHorizontal(KesLine2D l) { return KesEqual(l.a.y, l.b.y); }
bool KesLine2DIsParallelToLine(KesLine2D l1, KesLine2D l2);
long KesLine2DSideOfPoint(KesLine2D line, KesPoint2D p);
inline KesPoint2D KesLine2DClosestPoint(bool infinite, KesLine2D l, KesPoint2D p)
{
    const KesVector2D d = KesVector2DFromPoints(l.b, l.a);
    // The position of p's foot along a→b, as a fraction of its length: for (0, 0)→(10, 0) and p =
    // (12, 5) it is 120 / 100 = 1.2. The infinite line then answers (12, 0), the segment (10, 0).
    KesDouble t = KesVector2DDotProduct(KesVector2DFromPoints(p, l.a), d) / KesVector2DDotProduct(d, d);
    // A segment of zero length gives 0 / 0, and std::clamp would let the NaN through, so it is
    // replaced by 0 and the answer is a. The infinite form has no such fallback and needs distinct
    // ends.
    if (!infinite) t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    return {l.a.x + d.x * t, l.a.y + d.y * t};
}
inline KesPoint2D KesLine2DProjectPoint(KesLine2D l, KesPoint2D p) { return KesLine2DClosestPoint(true, l, p); }
inline KesPoint2D KesLine2DClosestPointOnSegment(KesLine2D l, KesPoint2D p) { return KesLine2DClosestPoint(false, l, p); }
// Measures to the infinite line, so a point far beyond either end can still be at distance 0;
// KesLine2DSegmentDistanceToPoint measures to the ends there.
inline KesDouble KesLine2DDistanceToPoint(KesLine2D l, KesPoint2D p) { return KesPoint2DDistance(p, KesLine2DProjectPoint(l, p)); }
inline KesDouble KesLine2DSegmentDistanceToPoint(KesLine2D l, KesPoint2D p)
{
    return KesPoint2DDistance(p, KesLine2DClosestPointOnSegment(l, p));
}
inline bool KesLine2DContainsPoint(KesPoint2D p, KesLine2D l) { return KesEqual(KesLine2DDistanceToPoint(l, p), 0); }
// Goes by distance through KesEqual rather than by an exact test on coordinates, since computed
// crossings carry rounding. The point comes first here, unlike in the distance functions.
inline bool KesLine2DSegmentContainsPoint(KesPoint2D p, KesLine2D l) { return KesEqual(KesLine2DSegmentDistanceToPoint(l, p), 0); }
KesPoint2D KesPoint2DReflectedInLine(KesPoint2D p, KesLine2D line);
inline KesPoint2D KesLine2DPointAtParameter(KesDouble t, KesLine2D l)
{
    // t is not limited: 0 gives a, 0.5 the middle, and values below 0 or above 1 lie beyond the
    // ends.
    return {l.a.x + t * (l.b.x - l.a.x), l.a.y + t * (l.b.y - l.a.y)};
}
cg::Rect KesLine2DGetBounds(bool infinite, KesLine2D line);
KesPoint2D KesCGRectClosestPointOnEdges(KesPoint2D p, cg::Rect rect);

// ---- Intersections (parallel means a denominator of exactly 0)

KesDouble KesLine2DIntersectionParameter(KesLine2D l1, KesLine2D l2);
KesPoint2D KesLine2DIntersection(KesLine2D l1, KesLine2D l2);
KesPoint2D KesLine2DSegmentIntersection(KesLine2D l1, KesLine2D l2);
// Only the second argument is bounded; the crossing may lie anywhere along the first.
KesPoint2D KesLine2DIntersectionWithSegment(KesLine2D line, KesLine2D segment);
bool KesLine2DSegmentsIntersect(KesLine2D l1, KesLine2D l2);
bool KesLine2DSegmentCrossesLine(KesLine2D segment, KesLine2D line);
// Both outputs are set on every path: either two distinct border points or KesPoint2DBad twice.
void KesLine2DClipToRect(KesPoint2D *out1, KesPoint2D *out2, cg::Rect rect, KesLine2D line);

// ---- Circles

inline KesCircle2D KesCircle2DMake(KesDouble cx, KesDouble cy, KesDouble radius) { return {{cx, cy}, radius}; }
inline bool KesCircle2DEqual(KesCircle2D a, KesCircle2D b) { return KesPoint2DEqual(a.center, b.center) && KesEqual(a.radius, b.radius); }
inline KesHashValue KesCircle2DHash(KesCircle2D c) { return KesHashCombine({KesPoint2DHash(c.center), KesHashForDouble(c.radius)}); }
KesCircle2D KesCircle2DThroughPoints(KesPoint2D a, KesPoint2D b, KesPoint2D c);
// Strict, so a point on the circumference is not contained; KesCircle2DPassesThroughPoint is the
// test for that.
inline bool KesCircle2DContainsPoint(KesPoint2D p, KesCircle2D c) { return c.radius > KesPoint2DDistance(c.center, p); }
inline bool KesCircle2DPassesThroughPoint(KesPoint2D p, KesCircle2D c) { return KesEqual(KesPoint2DDistance(c.center, p), c.radius); }
KesPoint2D KesCircle2DClosestPointToPoint(KesPoint2D p, KesCircle2D circle);
inline cg::Rect KesCGRectFromCircle2D(KesCircle2D c)
{
    // The square around the circle: centre (5, 5) with radius 2 gives origin (3, 3) and size 4 ×
    // 4.
    return cg::Rect(c.center.x - c.radius, c.center.y - c.radius, 2 * c.radius, 2 * c.radius);
}
void KesCircle2DIntersections(KesPoint2D *out1, KesPoint2D *out2, KesCircle2D c1, KesCircle2D c2);
// With infinite false, points beyond the ends of line are replaced by KesPoint2DBad one at a time,
// so both outputs need testing.
void KesLine2DIntersectionsWithCircle(bool infinite, KesPoint2D *out1, KesPoint2D *out2, KesLine2D line, KesCircle2D circle);
void KesPoint2DIntersectionsOfCircleWithItsTangentsThroughPoint(KesPoint2D *out1, KesPoint2D *out2, KesPoint2D p, KesCircle2D circle);
