/*
 * Maps between view points and the unit square of the curve, and builds the handle and period line
 * rectangles on that mapping. The bounds are the only state, and the graph area is derived from
 * them on each call. Both directions must use the same graph area, or a dragged handle would drift
 * from the pointer. Converting back divides by the graph's size, so the bounds must be more than 6
 * points wide and high.
 */
#include "editors/core/KesTimingFunctionCurveGeometry.h"

#include "foundation/KesMath.h"

#include <algorithm>
#include <cmath>

// With bounds (0, 0, 106, 106) the graph is (3, 3, 100, 100), and unit point (0.5, 0.25) lands at
// (53, 28).
cg::Point KesTimingFunctionCurveGeometry::pointForUnitPoint(cg::Point unit) const
{
    const cg::Rect graph = graphRect();
    return cg::Point(graph.minX() + unit.x * graph.width(), graph.minY() + unit.y * graph.height());
}

// Not clamped: a location outside the graph gives coordinates below 0 or above 1, which
// controlPointForLocation limits afterwards.
cg::Point KesTimingFunctionCurveGeometry::unitPointForPoint(cg::Point point) const
{
    const cg::Rect graph = graphRect();
    return cg::Point((point.x - graph.minX()) / graph.width(), (point.y - graph.minY()) / graph.height());
}

cg::Rect KesTimingFunctionCurveGeometry::rectForControlHandle(cg::Point unit) const
{
    const cg::Point centre = pointForUnitPoint(unit);
    // Half the handle's side equals the graph's inset, so a handle at a corner of the unit square
    // just fits inside the bounds.
    return cg::Rect(centre.x - boundsInset, centre.y - boundsInset, 2 * boundsInset, 2 * boundsInset);
}

cg::Rect KesTimingFunctionCurveGeometry::hitRectForControlHandle(cg::Point unit) const { return rectForControlHandle(unit).insetBy(-2, -2); }

double KesTimingFunctionCurveGeometry::distanceToHandle(cg::Point unit, cg::Point location) const
{
    const cg::Rect handle = rectForControlHandle(unit);
    return std::hypot(location.x - handle.midX(), location.y - handle.midY());
}

bool KesTimingFunctionCurveGeometry::dragsFirstHandle(cg::Point unit1, cg::Point unit2, cg::Point location) const
{
    // On a tie, as when both handles lie on the same spot, the second one is dragged.
    return distanceToHandle(unit2, location) > distanceToHandle(unit1, location);
}

cg::Rect KesTimingFunctionCurveGeometry::periodLineRect(double period, double duration) const
{
    const cg::Rect graph = graphRect();
    // The offset is rounded before the inset is added, and the −1 centres the 2-point line. Period
    // 0.25 of duration 1 on a graph 100 wide at x 3 gives 25 + 3 − 1 = 27. A period beyond the
    // duration stays at the right edge.
    const double x = KesRound(KesClampTo(period / duration, 0, 1) * graph.width()) + graph.minX() - 1;
    return cg::Rect(x, 0, 2, m_bounds.height());
}

cg::Rect KesTimingFunctionCurveGeometry::hitPeriodLineRect(double period, double duration) const
{
    const cg::Rect line = periodLineRect(period, duration);
    return cg::Rect(line.minX() - 2, line.minY(), line.width() + 4, line.height());
}

double KesTimingFunctionCurveGeometry::clampToValidSpringPeriod(double period, double duration)
{
    // A segment shorter than the shortest period would make the range empty.
    return KesClampTo(period, minimalPeriod, std::max(minimalPeriod, duration));
}

double KesTimingFunctionCurveGeometry::periodForLocation(cg::Point location, double duration, bool snaps) const
{
    const cg::Rect graph = graphRect();
    double period = (location.x - graph.minX()) / graph.width() * duration;
    // Snapping comes before clamping, so the limits win over the multiples: at duration 0.7 the
    // right edge snaps to 0.75 and is cut back to 0.7, and the left edge snaps to 0 and becomes
    // 0.05.
    if (snaps) period = KesRoundToMultiple(period, periodSnap);
    return clampToValidSpringPeriod(period, duration);
}

cg::Point KesTimingFunctionCurveGeometry::controlPointForLocation(cg::Point location, bool snaps) const
{
    cg::Point unit = unitPointForPoint(location);
    // A coordinate of 0.4 becomes 0.375. Since 0 and 1 are themselves multiples of an eighth, the
    // clamp below keeps snapped values on the grid.
    if (snaps) unit = cg::Point(KesRoundToMultiple(unit.x, controlPointSnap), KesRoundToMultiple(unit.y, controlPointSnap));
    return cg::Point(KesClampTo(unit.x, 0, 1), KesClampTo(unit.y, 0, 1));
}
