/*
 * Maps points to colours, and colours back to knob frames, for a triangle of saturation and
 * brightness and for a ring of hues. The triangle's methods work on the triangle triangleForSize
 * builds, so both directions need the same one; the ring's methods work from the view size alone.
 * Nothing is kept between calls.
 */
#include "editors/core/KesHueRampGeometry.h"

#include "foundation/KesGeometry2D.h"
#include "foundation/KesMath.h"

#include <cmath>

namespace {

bool kesOvalContains(const cg::Rect &oval, cg::Point point)
{
    // An empty oval holds nothing, which also keeps zero out of the divisions below. In a ring
    // view 34 points wide or less the inner oval is empty, so the whole outer oval counts as the
    // band.
    if (oval.isNull() || oval.width() <= 0 || oval.height() <= 0) return false;
    const double dx = (point.x - oval.midX()) / (oval.width() / 2), dy = (point.y - oval.midY()) / (oval.height() / 2);
    return dx * dx + dy * dy <= 1;
}

} // namespace

KesTriangle KesHueRampGeometry::triangleForSize(cg::Size size)
{
    const double r = triangleRadius(size);
    const KesPoint2D centre = KesPoint2DMake(KesCeil(size.width / 2), KesCeil(size.height / 2));
    // g is half a side and q the height, 1.5 r. A width of 200 gives r 72 and q 108: a lies 72
    // above the centre, the base 36 below.
    const double g = r * std::cos(KesDegreesToRadians(30));
    const double q = g * std::tan(KesDegreesToRadians(60));
    return KesTriangleMake(KesPoint2DMake(centre.x, centre.y + 2 * q / 3), KesPoint2DMake(centre.x + g, centre.y - q / 3),
                           KesPoint2DMake(centre.x - g, centre.y - q / 3));
}

KesHueRampGeometry::SaturationBrightness KesHueRampGeometry::colorForPoint(const KesTriangle &triangle, cg::Point point, bool snaps)
{
    const KesPoint2D inside = KesTriangleClampPoint(triangle, KesPoint2DMake(point.x, point.y));
    double brightness = KesClampTo(KesTriangleRelativeDistanceFromBase(triangle, inside), 0, 1);
    double saturation = KesClampTo(1 - KesTriangleRelativePositionAlongBase(triangle, inside), 0, 1);
    if (snaps) {
        brightness = KesRoundToMultiple(brightness, 0.25);
        saturation = KesRoundToMultiple(saturation, 0.25);
    }
    return {saturation, brightness};
}

cg::Rect KesHueRampGeometry::triangleKnobRect(const KesTriangle &triangle, double saturation, double brightness)
{
    // The inverse of colorForPoint: brightness goes first, and saturation is reversed again.
    const KesPoint2D p = KesTrianglePointForRelativeCoordinates(triangle, KesClampTo(brightness, 0, 1), KesClampTo(1 - saturation, 0, 1));
    return cg::Rect(p.x - knobSize / 2, p.y - knobSize / 2, knobSize, knobSize);
}

cg::Point KesHueRampGeometry::ringCenter(cg::Size size) { return cg::Point(KesCeil(size.width / 2), KesCeil(size.height / 2)); }

cg::Rect KesHueRampGeometry::ringKnobRect(cg::Size size, double hue)
{
    // 11 is midway between the two ring insets, so the knob rides the middle of the band.
    const double radius = KesCeil(size.width / 2 - 11);
    const double angle = KesDegreesToRadians(hue * 360 - 90);
    const cg::Point centre = ringCenter(size);
    const cg::Point p(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    return cg::Rect(p.x - knobSize / 2, p.y - knobSize / 2, knobSize, knobSize);
}

double KesHueRampGeometry::hueForPoint(cg::Size size, cg::Point point, bool snaps)
{
    const KesVector2D v = {point.x - size.width / 2, point.y - size.height / 2};
    double theta = KesVector2DAngle(v);
    // A theta of -90 becomes 270 and then angle 360, which is not above 360, so the hue is 1 and
    // not 0; a theta of 271 wraps to 1 degree.
    if (KesSign(theta) == -1) theta = 360 - std::fabs(theta);
    double angle = theta + 90;
    if (angle > 360) angle = theta - 270;
    if (snaps) angle = KesRoundToMultiple(angle, 30);
    return angle / 360;
}

bool KesHueRampGeometry::ringContainsPoint(cg::Size size, cg::Point point)
{
    const cg::Rect bounds(0, 0, size.width, size.height);
    return kesOvalContains(bounds.insetBy(ringOuterInset, ringOuterInset), point) &&
           !kesOvalContains(bounds.insetBy(ringInnerInset, ringInnerInset), point);
}
