/*
 * Traces circles and rings as paths, and draws ramps and turns with non-finite input kept away
 * from the context.
 */
#include "artwork/KesArtCanvasSteps.h"

#include <cmath>

namespace kes::art {

void addCircle(cg::MutablePath &path, cg::Point centre, double radius, bool clockwise)
{
    path.moveTo(cg::Point(centre.x + radius, centre.y));
    KesArtAppendArc(path, centre, radius, 0, clockwise ? -360 : 360, clockwise);
    path.closeSubpath();
}

cg::PathRef ring(cg::Point centre, double innerRadius, double outerRadius)
{
    cg::MutablePath path;
    addCircle(path, centre, innerRadius, false);
    // Inside the inner circle the windings +1 and -1 add up to 0, which leaves the hole; between
    // the radii only -1 counts, so the ring fills.
    addCircle(path, centre, outerRadius, true);
    return std::move(path).copy();
}

void drawLinearGradient(KesArtContext &context, const KesArtGradient &gradient, cg::Point from, cg::Point to, unsigned options)
{
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) return;
    if (const cg::DrawingGradientRef ramp = gradient.drawingGradient()) context.cg().drawLinearGradient(*ramp, from, to, options);
    KesArtRecord record;
    record.kind = KesArtRecord::Kind::Gradient;
    if (context.isRecording()) record.gradient = gradient;
    // Degrees from the positive x axis: a ramp from (0, 0) to (0, 10) is recorded as 90.
    record.angle = std::atan2(to.y - from.y, to.x - from.x) * 180 / M_PI;
    context.report(record, context.cg().clipBoundingBox());
}

void rotateByDegrees(KesArtContext &context, double degrees)
{
    context.rotate((std::isfinite(degrees) ? degrees : 0) * M_PI / 180);
}

} // namespace kes::art
