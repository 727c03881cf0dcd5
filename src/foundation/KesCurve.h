#pragma once
// One cubic Bézier segment, B(t) = (1−t)³·P0 + 3(1−t)²t·P1 + 3(1−t)t²·P2 + t³·P3,
// used both as a path segment (split, measure, nearest point, crossings) and
// as a timing curve (x the phase, y the progress).

#include "foundation/KesLine2D.h"
#include "platform/geometry/CGPath.h"

struct KesCurve {
    KesPoint2D startPoint, controlPoint1, controlPoint2, endPoint;
};

inline KesCurve KesCurveMake(KesPoint2D p0, KesPoint2D p1, KesPoint2D p2, KesPoint2D p3) { return {p0, p1, p2, p3}; }
inline KesCurve KesCurveMakeWithCGPoints(cg::Point p0, cg::Point p1, cg::Point p2, cg::Point p3)
{
    return {KesPoint2DFromCGPoint(p0), KesPoint2DFromCGPoint(p1), KesPoint2DFromCGPoint(p2), KesPoint2DFromCGPoint(p3)};
}
// Handles are vectors relative to their end points.
inline KesCurve KesCurveMakeWithHandles(KesPoint2D start, KesVector2D startHandle, KesVector2D endHandle, KesPoint2D end)
{
    return {start, KesPoint2DAddVector(start, startHandle), KesPoint2DAddVector(end, endHandle), end};
}
// The segment between two points of a bezier path: anything with position(),
// exitingHandle() and enteringHandle() (handles relative to the position).
template <class PathPoint>
inline KesCurve KesCurveFromPathPoints(const PathPoint &from, const PathPoint &to)
{
    return KesCurveMakeWithHandles(from.position(), from.exitingHandle(), to.enteringHandle(), to.position());
}
inline bool KesCurveEqual(const KesCurve &a, const KesCurve &b)
{
    return KesPoint2DEqual(a.startPoint, b.startPoint) && KesPoint2DEqual(a.controlPoint1, b.controlPoint1) &&
           KesPoint2DEqual(a.controlPoint2, b.controlPoint2) && KesPoint2DEqual(a.endPoint, b.endPoint);
}
// Only the end points are examined.
inline bool KesCurveIsBad(const KesCurve &c) { return KesPoint2DIsBad(c.startPoint) || KesPoint2DIsBad(c.endPoint); }
inline KesVector2D KesCurveGetStartHandle(const KesCurve &c) { return KesVector2DFromPoints(c.controlPoint1, c.startPoint); }
inline KesVector2D KesCurveGetEndHandle(const KesCurve &c) { return KesVector2DFromPoints(c.controlPoint2, c.endPoint); }
inline KesCurve KesCurveReplacingStartHandle(KesCurve c, KesVector2D v)
{
    c.controlPoint1 = KesPoint2DAddVector(c.startPoint, v);
    return c;
}
inline KesCurve KesCurveReplacingEndHandle(KesCurve c, KesVector2D v)
{
    c.controlPoint2 = KesPoint2DAddVector(c.endPoint, v);
    return c;
}
inline KesCurve KesCurveReversed(const KesCurve &c) { return {c.endPoint, c.controlPoint2, c.controlPoint1, c.startPoint}; }
inline KesCurve KesCurveTranslated(const KesCurve &c, KesVector2D v)
{
    return {KesPoint2DAddVector(c.startPoint, v), KesPoint2DAddVector(c.controlPoint1, v), KesPoint2DAddVector(c.controlPoint2, v),
            KesPoint2DAddVector(c.endPoint, v)};
}
// Both handles zero (tolerantly): the straight segment between the end points.
inline bool KesCurveIsStraight(const KesCurve &c)
{
    return KesPoint2DEqual(c.controlPoint1, c.startPoint) && KesPoint2DEqual(c.controlPoint2, c.endPoint);
}
cg::PathRef KesCurveCreateCGPath(const KesCurve &c);
// The first of p1, p2, p3 not exactly equal to p0. Requires that not all four are equal.
KesPoint2D KesCurveFirstNonEqualPoint(KesPoint2D p0, KesPoint2D p1, KesPoint2D p2, KesPoint2D p3);

// ---- Evaluating and splitting

KesPoint2D KesCurveGetPointAtParameter(const KesCurve &c, KesDouble t);
void KesCurveSplit(const KesCurve &c, KesDouble t, KesCurve *first, KesCurve *second);
KesDouble KesCurveValueAtX(const KesCurve &c, KesDouble x);
KesDouble KesCurveSlopeAtX(const KesCurve &c, KesDouble x);
KesDouble KesCurveCriticalParameter(const KesCurve &c);
bool KesCurveSplitAtCriticalPoint(const KesCurve &c, KesCurve *first, KesCurve *second);
KesCurve KesCurveNormalizedToUnitSquare(const KesCurve &c);
KesCurve KesCurveFromCubicPolynomial(KesDouble a, KesDouble b, KesDouble c, KesDouble d, KesDouble from, KesDouble to);
void KesCurveFromVelocities(KesCurve *first, KesCurve *second, KesDouble startValue, KesDouble startVelocity, KesDouble endValue,
                            KesDouble endVelocity, KesDouble duration);

// ---- Measuring and hit testing

KesDouble KesCurveLength(const KesCurve &c);
KesDouble KesCurveParameterAtLength(const KesCurve &c, KesDouble length);
KesDouble KesCurveParameterForPoint(const KesCurve &c, KesPoint2D p);
KesPoint2D KesCurveClosestPointToPoint(const KesCurve &c, KesPoint2D p);
KesDouble KesCurveDistanceToPoint(const KesCurve &c, KesPoint2D p);
bool KesCurveHitTest(KesDouble *outParameter, KesDouble *outDistance, KesPoint2D p, KesDouble tolerance, const KesCurve &c);
KesDouble KesCurveTangentAngleAtPoint(const KesCurve &c, KesPoint2D p);
// At most 3 points, in the order the cubic solver delivers the roots.
int KesCurveIntersectionsWithLine(KesPoint2D out[3], const KesCurve &c, KesLine2D line);
int KesCurveIntersectionsWithSegment(KesPoint2D out[3], const KesCurve &c, KesLine2D segment);
