/*
 * Places relative gradient points in a layer's bounds and maps stop locations to points and back.
 * Axial and radial gradients share one path: a guide line is built first, then passed to the stop,
 * angle and location functions, which check for a bad line before using its ends. The angular
 * functions work from the centre and the shared guide radius instead. Nothing is kept between
 * calls.
 */
#include "values/KesGradientGeometry.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"

#include <cmath>

double KesPaintGradientRadiusMultiplierForBoundingBox(cg::Rect bounds)
{
    return bounds.size.height > bounds.size.width ? bounds.size.height : bounds.size.width;
}

KesCircle2D KesPaintGradientAbsoluteCircle(KesCircle2D normalized, cg::Rect bounds)
{
    const KesPoint2D center = KesCGRectPointAtRelativePoint(KesRelativePoint{normalized.center.x, normalized.center.y}, bounds);
    // A relative radius of 0.5 in bounds of 300 × 200 becomes 150.
    return KesCircle2D{center, normalized.radius * KesPaintGradientRadiusMultiplierForBoundingBox(bounds)};
}

KesGradientFlip KesGradientFlipAboutAxis(KesGradientKind kind, long axis)
{
    KES_ASSERT(axis == 1 || axis == 2);
    KesGradientFlip flip;
    flip.mirrorsX = axis == 2;
    flip.mirrorsY = axis == 1;
    flip.reversesGradient = kind == KesGradientKind_Angular && axis == 2;
    return flip;
}

KesLine2D KesGradientAxialLine(KesPoint2D start, KesPoint2D end) { return KesLine2DMakeOrBad(start, end); }

KesLine2D KesGradientRadialLine(KesCircle2D circle)
{
    return KesLine2DMakeOrBad(circle.center, KesPoint2DAddingX(circle.center, circle.radius));
}

KesPoint2D KesGradientStopPositionOnLine(KesLine2D line, KesPoint2D fallback, double location)
{
    return KesLine2DIsBad(line) ? fallback : KesPoint2DInterpolate(line.a, line.b, location);
}

double KesGradientStopAngleOnLine(KesLine2D line, cg::Rect bounds)
{
    if (KesLine2DIsBad(line)) return bounds.size.width < bounds.size.height ? 90 : 0;
    return KesVector2DAngle(KesVector2DFromPoints(line.b, line.a));
}

KesPoint2D KesGradientAngularStopPosition(KesPoint2D center, double location)
{
    // Location 0 gives π, which puts the stop 100 above the centre; 0.25 gives π/2 and puts it 100
    // to the right.
    const double theta = (0.5 - location) * 2 * M_PI;
    return KesPoint2D{center.x + KesGradientAngularGuideRadius * std::sin(theta), center.y + KesGradientAngularGuideRadius * std::cos(theta)};
}

double KesGradientAngularStopAngle(KesPoint2D center, double location)
{
    return KesVector2DAngle(KesVector2DFromPoints(KesGradientAngularStopPosition(center, location), center)) + 90;
}

double KesGradientLocationOnLine(KesLine2D line, KesPoint2D point)
{
    if (KesLine2DIsBad(line)) return NAN;
    const KesPoint2D projected = KesLine2DClosestPointOnSegment(line, point);
    // The bad line has already returned, so the length divided by is not zero.
    double location = KesClampTo(KesPoint2DDistance(line.a, projected) / KesPoint2DDistance(line.a, line.b), 0.0, 1.0);
    if (KesEqual(location, 0)) location = 0;
    if (KesEqual(location, 1)) location = 1;
    return location;
}

double KesGradientAngularLocation(KesPoint2D center, KesPoint2D point)
{
    const KesVector2D v = KesVector2DFromPoints(point, center);
    if (KesVector2DLength(v) <= 0) return 0;
    const double angle = KesDegreesToRadians(KesVector2DAngle(v));
    // A point up and to the left at −135 degrees gives −0.375 + 0.25 = −0.125, which wraps to
    // 0.875.
    double location = KesWrapTo(angle / (2 * M_PI) + 0.25, 0, 1);
    if (KesEqual(location, 0) || KesEqual(location, 1)) location = 0;
    return location;
}

cg::PathRef KesGradientGuidePathForViewPoints(KesPoint2D a, KesPoint2D b)
{
    const KesPoint2D A = KesPoint2DPixelAligned(true, a, 1), B = KesPoint2DPixelAligned(true, b, 1);
    const KesVector2D d = KesVector2DFromPoints(B, A);
    // Tested after the alignment, so points that land on the same pixel centre also count as
    // coinciding. Without this return the division by length would have no direction to give.
    if (KesEqual(d.x, 0) && KesEqual(d.y, 0)) return nullptr;
    const double length = KesVector2DLength(d);
    const double ux = d.x / length, uy = d.y / length;
    cg::MutablePath path;
    // Ends at (10.5, 20.5) and (30.5, 20.5) give a path from x = 11 to x = 30.
    path.moveTo(cg::Point(A.x + 0.5 * ux, A.y + 0.5 * uy));
    path.lineTo(cg::Point(B.x - 0.5 * ux, B.y - 0.5 * uy));
    return path.copy();
}

cg::PathRef KesGradientAngularGuideCircle(KesPoint2D center)
{
    const double r = KesGradientAngularGuideRadius;
    return cg::Path::makeEllipseInRect(cg::Rect(center.x - r, center.y - r, 2 * r, 2 * r));
}
