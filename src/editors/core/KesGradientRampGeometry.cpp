/*
 * Converts both ways between points on the gradient ramp and locations from 0 to 1, and places,
 * ranks and hit-tests the stops. Locations are measured against one strip rectangle, and a stop's
 * frame is built round the point its location maps to. The functions keep no state.
 */
#include "editors/core/KesGradientRampGeometry.h"

#include "foundation/KesMath.h"

#include <cmath>

double KesGradientRampGeometry::gradientLocationForPoint(cg::Point point)
{
    const cg::Rect strip = gradientRect();
    return KesClampTo((point.x - strip.minX()) / strip.width(), 0, 1);
}

cg::Point KesGradientRampGeometry::pointForGradientLocation(double location)
{
    const cg::Rect strip = gradientRect();
    // Location 0.5 gives trunc(83 + 16) = 99 and so x 98.5; converting that back gives about
    // 0.497, so the round trip is not exact.
    const double x = std::trunc(strip.width() * KesClampTo(location, 0, 1) + strip.minX());
    return cg::Point(x - 0.5, 17);
}

bool KesGradientRampGeometry::isPointInsideGradientRect(cg::Point point) { return gradientRect().contains(point); }

cg::Point KesGradientRampGeometry::pointSnappedToTicks(cg::Point point)
{
    const cg::Rect strip = gradientRect();
    const double x = KesClampTo(point.x, strip.minX(), strip.maxX());
    // 21 ticks bound 20 gaps, hence the minus one: 166 / 20 = 8.3 points.
    const double tick = strip.width() / (numberOfTicks - 1);
    return cg::Point(strip.minX() + KesRoundToMultiple(x - strip.minX(), tick), point.y);
}

cg::Rect KesGradientRampGeometry::stopFrameForLocation(double location)
{
    const cg::Point centre = pointForGradientLocation(location);
    const cg::Size size = stopSize();
    return cg::Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

bool KesGradientRampGeometry::stopHitContainsPoint(cg::Point pointInStop)
{
    const cg::Size size = stopSize();
    // 3.5 on both axes, which leaves an oval 20 wide and 33 high.
    const double inset = (size.width - selectionSize) / 2;
    const cg::Rect oval = cg::Rect(0, 0, size.width, size.height).insetBy(inset, inset);
    const double rx = oval.width() / 2, ry = oval.height() / 2;
    const double dx = (pointInStop.x - oval.midX()) / rx, dy = (pointInStop.y - oval.midY()) / ry;
    return dx * dx + dy * dy <= 1;
}

// The selected stop outranks the others as long as their indexes stay below 1000.
double KesGradientRampGeometry::comparingRank(std::size_t index, bool selected) { return double(index) + (selected ? 1000 : 0); }

int KesGradientRampGeometry::compareRanks(double a, double b) { return int(KesCompareDoubles(a, b)); }

bool KesGradientRampGeometry::isPointInDeleteZone(cg::Point point, const cg::Rect &rampBounds, std::size_t stopCount)
{
    if (stopCount < 3) return false;
    // Only the sides are widened: a point just above or below the bounds is already in the zone.
    const double widening = rampBounds.width() / 4;
    const cg::Rect keep(rampBounds.minX() - widening, rampBounds.minY(), rampBounds.width() + 2 * widening, rampBounds.height());
    return !keep.contains(point);
}

double KesGradientRampGeometry::keyboardIncrement(bool shift, bool option)
{
    if (shift) return 0.1;
    if (option) return 0.001;
    return 0.01;
}
