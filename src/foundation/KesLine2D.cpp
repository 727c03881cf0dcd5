/*
 * Builds lines from angles, points and rectangles, and computes sides, reflections, bounds,
 * crossings and circle intersections. Line crossings share one helper that yields a parameter t
 * along the first line; the callers turn t into a point and then, where a segment is meant, check
 * that the point lies on it. The circle constructions reduce to simpler ones: a circle through
 * three points is a crossing of two bisectors, and tangent points are the crossings of two
 * circles. Where a point result does not exist, the line functions answer KesPoint2DBad, which
 * callers test with KesPoint2DIsBad.
 */
#include "foundation/KesLine2D.h"

#include "platform/core/KesLog.h"
#include "platform/geometry/CGSegments.h"

#include <cmath>

// The angle is in degrees and the second point lies one unit from p: (2, 3) with 90 gives a line
// through about (2, 4).
KesLine2D KesLine2DMakeWithAngle(KesPoint2D p, KesDouble angle)
{
    const KesDouble r = KesDegreesToRadians(angle);
    return KesLine2DMake(p, {p.x + std::cos(r), p.y + std::sin(r)});
}

// Turns the vector a→b by a quarter and lays it off from the midpoint: for (0, 0) and (4, 0) the
// result is the vertical line x = 2. The points must be distinct, or the turned vector is zero and
// both ends of the line coincide.
KesLine2D KesLine2DPerpendicularBisector(KesPoint2D a, KesPoint2D b)
{
    const KesPoint2D m = KesPoint2DMidpoint(a, b);
    return KesLine2DMake(m, KesPoint2DAddVector(m, KesVector2DRotateCounterClockwise90(KesVector2DFromPoints(b, a))));
}

// The two rect points must differ, since their difference is the direction used when the rectangle
// itself gives none.
KesLine2D KesLine2DMakeThroughRectPoints(cg::Rect rect, KesRectPoint from, KesRectPoint to)
{
    const KesPoint2D a = KesCGRectPointAtRectPoint(from, rect);
    KesPoint2D b = KesCGRectPointAtRectPoint(to, rect);
    // A rectangle of zero size still gives a line in the rect points' direction.
    if (KesPoint2DEqual(a, b)) b = {b.x + (to.x - from.x), b.y + (to.y - from.y)};
    // Far from the origin (a scene at 3.4e38) a step of a few units is lost
    // in rounding, and so is a side of hundreds: the next double along the
    // direction is the step then.
    if (KesPoint2DEqual(a, b)) {
        // An axis without direction keeps its value, so a vertical or horizontal line stays
        // exactly so.
        const auto along = [](double value, double direction) {
            return direction == 0 ? value : std::nextafter(value, direction > 0 ? INFINITY : -INFINITY);
        };
        b = {along(b.x, to.x - from.x), along(b.y, to.y - from.y)};
    }
    return KesLine2DMake(a, b);
}

// In these six lines -1 is the minimum side, 0 the centre and 1 the maximum side. Each runs from
// -1 to 1 along its axis, which fixes the sign KesLine2DSideOfPoint gives for it.
KesLine2D KesLine2DRectMinXEdge(cg::Rect r) { return KesLine2DMakeThroughRectPoints(r, {-1, -1}, {-1, 1}); }
KesLine2D KesLine2DRectMaxXEdge(cg::Rect r) { return KesLine2DMakeThroughRectPoints(r, {1, -1}, {1, 1}); }
KesLine2D KesLine2DRectMinYEdge(cg::Rect r) { return KesLine2DMakeThroughRectPoints(r, {-1, -1}, {1, -1}); }
KesLine2D KesLine2DRectMaxYEdge(cg::Rect r) { return KesLine2DMakeThroughRectPoints(r, {-1, 1}, {1, 1}); }
KesLine2D KesLine2DRectVerticalCenterLine(cg::Rect r) { return KesLine2DMakeThroughRectPoints(r, {0, -1}, {0, 1}); }
KesLine2D KesLine2DRectHorizontalCenterLine(cg::Rect r) { return KesLine2DMakeThroughRectPoints(r, {-1, 0}, {1, 0}); }

// Positive insets move the ends inward: (0, 0)→(10, 0) with 2 and 3 becomes (2, 0)→(7, 0).
// Negative ones lengthen the line, and insets that add up to more than its length reverse its
// direction.
KesLine2D KesLine2DInset(KesLine2D line, KesDouble startInset, KesDouble endInset)
{
    const KesVector2D u = KesVector2DNormalize(KesVector2DFromLine2D(line));
    return {KesPoint2DAddVector(line.a, KesVector2DMultiplyByScalar(u, startInset)),
            KesPoint2DSubtractVector(line.b, KesVector2DMultiplyByScalar(u, endInset))};
}

KesLine2D KesLine2DShortenedSymmetrically(KesLine2D line, KesDouble inset)
{
    // The inset is taken from both ends: length 10 with inset 3 leaves 4, laid out as 2 on each
    // side of the midpoint.
    const KesDouble length = KesLine2DLength(line) - 2 * inset;
    // Written as a negation so that a NaN length is refused as well.
    if (!(length > 0)) return KesLine2DBad;
    const KesPoint2D m = KesLine2DMidpoint(line);
    const KesVector2D h = KesVector2DWithLength(KesVector2DFromLine2D(line), length / 2);
    return {KesPoint2DSubtractVector(m, h), KesPoint2DAddVector(m, h)};
}

QString NSStringFromKesLine2D(KesLine2D l)
{
    return KesFormat("[%@ -- %@]", NSStringFromKesPoint2D(l.a), NSStringFromKesPoint2D(l.b));
}

bool KesLine2DIsParallelToLine(KesLine2D l1, KesLine2D l2)
{
    // Vertical lines are settled first because the slopes below would divide by zero for them.
    // Slopes ignore the order of a and b, so opposite directions count as parallel.
    const bool v1 = KesLine2DIsVertical(l1), v2 = KesLine2DIsVertical(l2);
    if (v1 && v2) return true;
    if (v1 != v2) return false;
    return KesEqual((l1.a.y - l1.b.y) / (l1.a.x - l1.b.x), (l2.a.y - l2.b.y) / (l2.a.x - l2.b.x));
}

long KesLine2DSideOfPoint(KesLine2D l, KesPoint2D p)
{
    // The sign is that of the cross product of a→b with a→p: for (0, 0)→(1, 0) and p = (0, 1) it
    // is 1·1 − 0·0 = 1. Swapping a and b flips it.
    const KesVector2D d = KesVector2DFromLine2D(l), w = KesVector2DFromPoints(p, l.a);
    return KesSign(d.x * w.y - d.y * w.x);
}

KesPoint2D KesPoint2DReflectedInLine(KesPoint2D p, KesLine2D line)
{
    // The projection q is the midpoint between p and its image, hence 2q − p: (1, 3) in the x axis
    // has q = (1, 0) and gives (1, −3).
    const KesPoint2D q = KesLine2DProjectPoint(line, p);
    return {2 * q.x - p.x, 2 * q.y - p.y};
}

cg::Rect KesLine2DGetBounds(bool infinite, KesLine2D l)
{
    if (infinite && KesEqual(l.a.x, l.b.x)) return cg::Rect(l.a.x, -INFINITY, 0, INFINITY);
    if (infinite && KesEqual(l.a.y, l.b.y)) return cg::Rect(-INFINITY, l.a.y, INFINITY, 0);
    // Taking the smaller coordinates as origin keeps the size from going negative: (3, 1)→(1, 4)
    // gives origin (1, 1) and size 2 × 3.
    const KesDouble x0 = std::min(l.a.x, l.b.x), y0 = std::min(l.a.y, l.b.y);
    return cg::Rect(x0, y0, std::max(l.a.x, l.b.x) - x0, std::max(l.a.y, l.b.y) - y0);
}

KesPoint2D KesCGRectClosestPointOnEdges(KesPoint2D p, cg::Rect rect)
{
    // Edge order decides ties: maxX, maxY, minX, minY. A rectangle of zero
    // size still has its (degenerate) edges, measured as points.
    const KesPoint2D c00 = KesCGRectGetMinXMinY(rect), c01 = KesCGRectGetMinXMaxY(rect);
    const KesPoint2D c10 = KesCGRectGetMaxXMinY(rect), c11 = KesCGRectGetMaxXMaxY(rect);
    const KesLine2D edges[4] = {{c10, c11}, {c01, c11}, {c00, c01}, {c00, c10}};
    KesPoint2D best = KesPoint2DBad;
    KesDouble bestDistance = INFINITY;
    for (const KesLine2D &e : edges) {
        const KesPoint2D q = KesLine2DClosestPointOnSegment(e, p);
        const KesDouble d = KesPoint2DDistance(q, p);
        // The strict comparison lets the earlier edge win a tie: the centre (5, 5) of a 10 × 10
        // square at the origin goes to (10, 5). The second test accepts a first candidate whose
        // distance is not below infinity.
        if (d < bestDistance || KesPoint2DIsBad(best)) {
            best = q;
            bestDistance = d;
        }
    }
    return best;
}

namespace {
// The crossing of the two lines, by the platform's one definition.
cg::SegmentCrossing crossing(KesLine2D l1, KesLine2D l2)
{
    // The parameter t runs along l1, 0 at its a and 1 at its b, so the order of the arguments
    // matters to whoever reads t.
    return cg::SegmentCrossingOfLines(CGPointFromKesPoint2D(l1.a), CGPointFromKesPoint2D(l1.b), CGPointFromKesPoint2D(l2.a),
                                      CGPointFromKesPoint2D(l2.b));
}
} // namespace

KesDouble KesLine2DIntersectionParameter(KesLine2D l1, KesLine2D l2) { return crossing(l1, l2).t; }

KesPoint2D KesLine2DIntersection(KesLine2D l1, KesLine2D l2)
{
    const cg::SegmentCrossing c = crossing(l1, l2);
    if (c.parallel) return KesPoint2DBad;
    // For (0, 0)→(4, 0) crossed by the line x = 1, t is 0.25 and the point is (1, 0).
    return KesLine2DPointAtParameter(c.t, l1);
}

// The infinite lines are crossed first and the point must then lie on both segments. Parallel
// segments give KesPoint2DBad even where they overlap, as there is no single crossing.
KesPoint2D KesLine2DSegmentIntersection(KesLine2D l1, KesLine2D l2)
{
    const KesPoint2D p = KesLine2DIntersection(l1, l2);
    if (KesPoint2DIsBad(p)) return p;
    if (KesLine2DSegmentContainsPoint(p, l1) && KesLine2DSegmentContainsPoint(p, l2)) return p;
    return KesPoint2DBad;
}

KesPoint2D KesLine2DIntersectionWithSegment(KesLine2D line, KesLine2D segment)
{
    const KesPoint2D p = KesLine2DIntersection(line, segment);
    if (KesPoint2DIsBad(p)) return p;
    return KesLine2DSegmentContainsPoint(p, segment) ? p : KesPoint2DBad;
}

bool KesLine2DSegmentsIntersect(KesLine2D l1, KesLine2D l2)
{
    return cg::SegmentsIntersect(CGPointFromKesPoint2D(l1.a), CGPointFromKesPoint2D(l1.b), CGPointFromKesPoint2D(l2.a),
                                 CGPointFromKesPoint2D(l2.b));
}

bool KesLine2DSegmentCrossesLine(KesLine2D segment, KesLine2D line)
{
    const cg::SegmentCrossing c = crossing(segment, line);
    // The segment is passed first so that t is measured along it; both of its ends count as
    // crossing.
    return !c.parallel && c.t >= 0 && c.t <= 1;
}

// Treats the line as infinite and finds where it meets the rectangle's border. The points come out
// in the order of the edges tried, not in the direction of the line.
void KesLine2DClipToRect(KesPoint2D *out1, KesPoint2D *out2, cg::Rect rect, KesLine2D line)
{
    *out1 = KesPoint2DBad;
    *out2 = KesPoint2DBad;
    if (KesEqual(line.a.x, line.b.x) && KesEqual(line.a.y, line.b.y)) return;
    const KesLine2D edges[4] = {KesLine2DRectMinXEdge(rect), KesLine2DRectMaxXEdge(rect), KesLine2DRectMaxYEdge(rect),
                                KesLine2DRectMinYEdge(rect)};
    KesPoint2D found[2];
    int count = 0;
    for (const KesLine2D &edge : edges) {
        if (KesLine2DIsParallelToLine(edge, line)) continue;
        const KesPoint2D p = KesLine2DIntersection(line, edge);
        if (KesPoint2DIsBad(p) || !KesLine2DSegmentContainsPoint(p, edge)) continue;
        bool seen = false;
        // A corner belongs to two edges. On a 10 × 10 square at the origin, the line through (5,
        // 0) and (10, 10) meets the corner on the maxX and maxY edges; without this check the
        // corner would fill both places and (5, 0) would be lost.
        for (int i = 0; i < count; ++i) seen = seen || KesPoint2DEqual(found[i], p);
        if (seen) continue;
        found[count++] = p;
        // Stopping at two also keeps the writes within found.
        if (count == 2) break;
    }
    // A line that only touches one corner finds a single point and leaves both outputs bad.
    if (count == 2) {
        *out1 = found[0];
        *out2 = found[1];
    }
}

KesCircle2D KesCircle2DThroughPoints(KesPoint2D a, KesPoint2D b, KesPoint2D c)
{
    // The centre is equally far from all three points, so it lies on both bisectors: (0, 0), (2,
    // 0), (2, 2) give x = 1 and y = 1, hence (1, 1). Neighbouring points must be distinct.
    const KesPoint2D center = KesLine2DIntersection(KesLine2DPerpendicularBisector(a, b), KesLine2DPerpendicularBisector(b, c));
    return {center, KesPoint2DDistance(center, a)};
}

// Goes from the centre towards p by one radius, whether p is inside or outside: radius 5 around
// the origin and p = (6, 8) give (3, 4).
KesPoint2D KesCircle2DClosestPointToPoint(KesPoint2D p, KesCircle2D circle)
{
    const KesVector2D u = KesVector2DNormalize(KesVector2DFromPoints(p, circle.center));
    return KesPoint2DAddVector(circle.center, KesVector2DMultiplyByScalar(u, circle.radius));
}

void KesCircle2DIntersections(KesPoint2D *out1, KesPoint2D *out2, KesCircle2D c1, KesCircle2D c2)
{
    *out1 = KesPoint2DBad;
    *out2 = KesPoint2DBad;
    // Equal circles share all their points, so there is no pair to report.
    if (KesCircle2DEqual(c1, c2)) return;
    const KesDouble h = KesPoint2DDistance(c1.center, c2.center);
    const KesDouble r1 = c1.radius, r2 = c2.radius;
    // Concentric circles (h = 0) have no chord to build.
    if (h > r1 + r2 || std::fabs(r1 - r2) > h || !(h > 0)) return;
    // The distance from c1's centre to the common chord, along the line of centres: radii of 5 at
    // distance 6 give 36 / 12 = 3, and the half chord below is then 4. Touching circles have a
    // half chord of 0 and yield the same point twice.
    const KesDouble o = (h * h + r1 * r1 - r2 * r2) / (2 * h);
    const KesVector2D u = KesVector2DNormalize(KesVector2DFromPoints(c2.center, c1.center));
    const KesPoint2D q = KesPoint2DAddVector(c1.center, KesVector2DMultiplyByScalar(u, o));
    // Rounding can leave r1² − o² a hair below zero for touching circles.
    const KesDouble k = std::sqrt(std::max(0.0, r1 * r1 - o * o));
    const KesVector2D w = KesVector2DMultiplyByScalar(KesVector2DRotateCounterClockwise90(u), k);
    *out1 = KesPoint2DAddVector(q, w);
    *out2 = KesPoint2DSubtractVector(q, w);
}

void KesLine2DIntersectionsWithCircle(bool infinite, KesPoint2D *out1, KesPoint2D *out2, KesLine2D line, KesCircle2D circle)
{
    *out1 = KesPoint2DBad;
    *out2 = KesPoint2DBad;
    const KesDouble d = KesLine2DDistanceToPoint(line, circle.center);
    if (d > circle.radius) return;
    const KesDouble length = KesLine2DLength(line);
    // On a line of zero length the projection is NaN and so is d, which passes the comparison
    // above; this test stops it before the division.
    if (!(length > 0)) return;
    const KesPoint2D q = KesLine2DProjectPoint(line, circle.center);
    const KesDouble h = std::sqrt(std::max(0.0, circle.radius * circle.radius - d * d));
    // Steps half a chord from the foot of the perpendicular: radius 5 at the origin and (−10,
    // 3)→(10, 3) give d = 3, h = 4 and a step of (4, 0), so (4, 3) and (−4, 3). The first point is
    // the one further towards line.b.
    const KesVector2D v = KesVector2DMultiplyByScalar(KesVector2DFromLine2D(line), h / length);
    KesPoint2D r1 = KesPoint2DAddVector(q, v), r2 = KesPoint2DSubtractVector(q, v);
    // Each point is judged by itself, so a segment ending inside the circle can leave just one
    // output bad.
    if (!infinite) {
        if (!KesLine2DSegmentContainsPoint(r1, line)) r1 = KesPoint2DBad;
        if (!KesLine2DSegmentContainsPoint(r2, line)) r2 = KesPoint2DBad;
    }
    *out1 = r1;
    *out2 = r2;
}

void KesPoint2DIntersectionsOfCircleWithItsTangentsThroughPoint(KesPoint2D *out1, KesPoint2D *out2, KesPoint2D p, KesCircle2D circle)
{
    const KesDouble g = KesPoint2DDistance(p, circle.center);
    // Tangent points need p strictly outside the circle. NaN is tested by name because the
    // comparison with the radius is false for it.
    if (KesEqual(g, circle.radius) || circle.radius > g || std::isnan(g)) {
        KesLog("KesPoint2DIntersectionsOfCircleWithItsTangentsThroughPoint: Impossible");
        return;
    }
    // A tangent is perpendicular to the radius at its touching point, so that point lies on the
    // circle whose diameter runs from p to the centre. For radius 3 at the origin and p = (5, 0)
    // the two circles cross at (1.8, ±2.4).
    const KesCircle2D thales = {KesPoint2DMidpoint(p, circle.center), g / 2};
    KesCircle2DIntersections(out1, out2, circle, thales);
}
