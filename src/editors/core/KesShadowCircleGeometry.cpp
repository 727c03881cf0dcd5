/*
 * Turns pointer and key input into a changed circle, and tells which part of the control a pointer
 * is over. Hit tests convert the clamped centre to view points and measure there, while edits end
 * in shadow units. No state is kept, so the caller passes the current circle in and stores the
 * returned copy.
 */
#include "editors/core/KesShadowCircleGeometry.h"

#include "foundation/KesMath.h"

#include <algorithm>
#include <cmath>

// Subtracting y flips the axis: shadow offset (2, 3) lands at view point (110, 85), and
// convertPointFromGrid turns that back into (2, 3).
KesPoint2D KesShadowCircleGeometry::convertPointToGrid(KesPoint2D p) { return {gridCenter.x + gridScale * p.x, gridCenter.y - gridScale * p.y}; }

KesPoint2D KesShadowCircleGeometry::convertPointFromGrid(KesPoint2D v) { return {(v.x - gridCenter.x) / gridScale, (gridCenter.y - v.y) / gridScale}; }

KesCircle2D KesShadowCircleGeometry::clampedCircle(KesCircle2D circle)
{
    return {{KesClampTo(circle.center.x, -gridCount.width, gridCount.width), KesClampTo(circle.center.y, -gridCount.height, gridCount.height)},
            circle.radius};
}

double KesShadowCircleGeometry::ringRadius(double blur) { return gridScale * blur + middleRadius; }

bool KesShadowCircleGeometry::isPointOnOutline(KesCircle2D circle, KesPoint2D viewPoint)
{
    const KesPoint2D c = convertPointToGrid(clampedCircle(circle).center);
    return std::fabs(KesPoint2DDistance(viewPoint, c) - ringRadius(circle.radius)) <= outlineTolerance;
}

bool KesShadowCircleGeometry::isPointInMiddle(KesCircle2D circle, KesPoint2D viewPoint)
{
    // Below a blur of 3.8 this disc reaches into the outline's band: at blur 0 it ends at 9.9
    // while the outline starts at 8. Callers must therefore ask isPointOnOutline first.
    const KesPoint2D c = convertPointToGrid(clampedCircle(circle).center);
    return KesPoint2DDistance(viewPoint, c) <= middleFraction * ringRadius(circle.radius);
}

KesCircle2D KesShadowCircleGeometry::circleMovingCenter(KesCircle2D circle, KesPoint2D q, KesVector2D offsetToCenter, bool optionHeld)
{
    KesPoint2D center = convertPointFromGrid({q.x - offsetToCenter.x, q.y - offsetToCenter.y});
    // Rounding comes before clamping; the limits are whole numbers, so a rounded centre stays
    // whole at the edge.
    if (!optionHeld) center = {KesRound(center.x), KesRound(center.y)};
    return clampedCircle({center, circle.radius});
}

KesCircle2D KesShadowCircleGeometry::circleResizingRadius(KesCircle2D circle, KesPoint2D q, bool optionHeld)
{
    const double d = KesPoint2DDistance(convertPointToGrid(circle.center), q);
    // A pointer 33 points from the centre gives (33 − 11) / 5 = 4.4, rounded to 4; within 11
    // points the blur is 0.
    double radius = std::max(d - middleRadius, 0.0) / gridScale;
    if (!optionHeld) radius = KesRound(radius);
    return {circle.center, radius};
}

double KesShadowCircleGeometry::keyboardIncrement(bool shiftHeld, bool optionHeld) { return shiftHeld ? 10 : optionHeld ? 0.1 : 1; }

KesCircle2D KesShadowCircleGeometry::circleMovingCenterBy(KesCircle2D circle, KesVector2D delta)
{
    return clampedCircle({{circle.center.x + delta.x, circle.center.y + delta.y}, circle.radius});
}

KesCircle2D KesShadowCircleGeometry::circleResizingRadiusBy(KesCircle2D circle, double delta) { return {circle.center, std::max(circle.radius + delta, 0.0)}; }

std::optional<double> KesShadowCircleGeometry::resizeCursorAngle(KesCircle2D circle, KesPoint2D viewPoint)
{
    const KesPoint2D c = convertPointToGrid(clampedCircle(circle).center);
    const KesVector2D toCenter = {c.x - viewPoint.x, c.y - viewPoint.y};
    // This close to the centre, a tiny pointer move would swing the direction widely.
    if (KesVector2DLength(toCenter) <= 1) return std::nullopt;
    return 90 - KesVector2DAngle(toCenter);
}
