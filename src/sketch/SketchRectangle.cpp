/*
 * Converts a Sketch rectangle into a model layer, as a native rounded rectangle where its points
 * allow it and as a bezier path otherwise. getLayerKind makes that choice from the points and the
 * corner radii sorted by cornerRadiusesForPoints, and the shape layer base class builds the layers
 * from the chosen kind and geometry.
 */
#include "sketch/SketchRectangle.h"

#include "sketch/SketchCurvePoint.h"
#include "sketch/SketchRecordReader.h"

#include "foundation/KesMath.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "paths/KesPath.h"
#include "values/KesNumber.h"

#include <cmath>

bool SketchRectangle::initWithJSON(SketchRecordReader &r)
{
    if (!SketchShapeLayer::initWithJSON(r)) return false;
    r.readDouble(QStringLiteral("fixedRadius"), &fixedRadius);
    r.readBool(QStringLiteral("hasConvertedToNewRoundCorners"), &hasConvertedToNewRoundCorners);
    // Consumed only to keep it out of the unread key warning.
    r.readOptionalIgnored(QStringLiteral("needsConvertionToNewRoundCorners"));
    return r.ok();
}

// Gives the radii in the order top-left, top-right, bottom-right, bottom-left, whatever order the
// points come in. Corners left without a point get fixedRadius, so the result has at least four
// entries.
std::vector<double> SketchRectangle::cornerRadiusesForPoints(const std::vector<SketchPointPtr> &points, double fixedRadius)
{
    // Whether the walk moves from the current choice c to the point p, per corner.
    using Moves = bool (*)(cg::Point c, cg::Point p);
    static const Moves picks[] = {
        [](cg::Point c, cg::Point p) { return c.x >= p.x && c.y >= p.y; }, // top-left
        [](cg::Point c, cg::Point p) { return c.x <= p.x && c.y >= p.y; }, // top-right
        [](cg::Point c, cg::Point p) { return c.x <= p.x && c.y <= p.y; }, // bottom-right
        [](cg::Point c, cg::Point p) { return c.x >= p.x && c.y <= p.y; }, // bottom-left
    };
    std::vector<SketchPointPtr> left = points;
    std::vector<double> radii;
    for (const Moves moves : picks) {
        if (left.empty()) break;
        std::size_t chosen = 0;
        // Moves on only to a point at least as far out on both axes; of equal points the later one
        // wins.
        for (std::size_t index = 1; index < left.size(); ++index)
            if (moves(left[chosen]->point, left[index]->point)) chosen = index;
        radii.push_back(left[chosen]->cornerRadius);
        // Removed so that the same point cannot serve a second corner.
        left.erase(left.begin() + std::ptrdiff_t(chosen));
    }
    while (radii.size() < 4) radii.push_back(fixedRadius);
    return radii;
}

// Works on any shape layer, not just this class, and sets both kind and geometry on either path.
void SketchRectangle::getLayerKind(KesLayerKind *kind, KesGeometryPtr *geometry, const SketchShapeLayer &layer, double fixedRadius, cg::Point offset,
                                   const SketchOverrides &overrides, const SketchImporter &importer)
{
    cg::Rect frame = layer.frame ? layer.frame->CGRect() : cg::Rect::zero();
    // For a rotated layer the origin passed on is the frame's centre, with the size unchanged: a
    // frame at 10, 20 of size 100 by 40 gives 60, 40.
    if (!KesEqual(layer.rotation, 0)) frame.origin = cg::Point(frame.midX(), frame.midY());
    std::vector<double> distinct;
    for (const SketchPointPtr &point : layer.points) {
        bool known = false;
        // Radii within 0.5 of one already listed count as the same, so 4, 4.4 and 0 leave 4 and 0.
        for (const double radius : distinct) known = known || std::abs(radius - point->cornerRadius) <= 0.5;
        if (!known) distinct.push_back(point->cornerRadius);
    }
    const std::vector<double> corners = cornerRadiusesForPoints(layer.points, fixedRadius);
    // The native shape has one radius and a mask of rounded corners, so a second value is possible
    // only when one of the two is zero.
    const bool oneRadius = distinct.size() == 1 || (distinct.size() == 2 && (KesEqual(distinct[0], 0) || KesEqual(distinct[1], 0)));
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    if (SketchPoint::isRectangle(layer.points) && oneRadius) {
        // Takes the value that is not zero. Radii 4, 0, 0, 4 in corner order give radius 4 and a
        // mask of top-left and bottom-left.
        double radius = distinct.size() == 1 || KesEqual(distinct[1], 0) ? distinct[0] : distinct[1];
        unsigned long mask = 0;
        const unsigned long bits[] = {KesRoundedCorners_TopLeft, KesRoundedCorners_TopRight, KesRoundedCorners_BottomRight, KesRoundedCorners_BottomLeft};
        for (std::size_t corner = 0; corner < 4; ++corner)
            if (!KesEqual(corners[corner], 0)) mask |= bits[corner];
        // With no rounded corner at all, the mask names all four and the radius is zero.
        if (mask == 0) mask = KesRoundedCorners_All, radius = 0;
        const auto *rectangle = dynamic_cast<const SketchRectangle *>(&layer);
        // Circular corners are for a SketchRectangle whose flag is false; other shape layers get
        // continuous ones.
        const long cornerKind = rectangle && !rectangle->hasConvertedToNewRoundCorners ? KesCornerKind_Circular : KesCornerKind_Continuous;
        *geometry = KesGeometryFactories::geometryRoundRect(n(frame.origin.x + offset.x), n(frame.origin.y + offset.y), n(frame.size.width),
                                                            n(frame.size.height), n(radius), mask, cornerKind);
        *kind = KesLayerKind_Rectangle;
        return;
    }
    *geometry = layer.bezierGeometryWithOffset(offset, true, overrides, importer);
    *kind = KesLayerKind_Bezier;
}

KesLayerArray SketchRectangle::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                                   SketchImporter &importer, SketchErrorPtr *error) const
{
    KesLayerKind kind = KesLayerKind_Bezier;
    KesGeometryPtr geometry;
    if (points.empty()) {
        // No outline at all: an empty bezier layer, still styled by the record.
        const cg::Point p = positionWithOffset(offset);
        geometry = KesGeometryFactories::geometryBezier(KesNumber::numberWithValue(p.x), KesNumber::numberWithValue(p.y), KesPath::pathWithContours({}),
                                                        effectiveWindingRule(overrides, importer));
    } else {
        getLayerKind(&kind, &geometry, *this, fixedRadius, offset, overrides, importer);
    }
    return SketchShapeLayer::KesLayersWithOffset(offset, sceneName, kind, geometry, nullptr, parentSize, overrides, importer, error);
}
