/*
 * Converts a triangle into a bezier geometry, since its outline is built here as a path of three
 * corners fitted to the frame. The corners are relative to the position, which is passed
 * separately, and the winding rule is the one in effect under the overrides.
 */
#include "sketch/SketchTriangle.h"

#include "sketch/SketchRecordReader.h"

#include "foundation/KesMath.h"
#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryTransformable.h"
#include "paths/KesPath.h"
#include "paths/KesPathContour.h"
#include "paths/KesPathPoint.h"
#include "values/KesNumber.h"

bool SketchTriangle::initWithJSON(SketchRecordReader &r)
{
    if (!SketchShapeLayer::initWithJSON(r)) return false;
    r.readBool(QStringLiteral("isEquilateral"), &isEquilateral);
    return r.ok();
}

KesLayerArray SketchTriangle::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                                  SketchImporter &importer, SketchErrorPtr *error) const
{
    const cg::Rect f = frameRect();
    const cg::Point p = positionWithOffset(offset);
    const double w = f.size.width, h = f.size.height;
    // A rotated triangle turns about its centre, where its position is.
    const KesVector2D shift = KesEqual(rotation, 0) ? KesVector2D{0, 0} : KesVector2D{-w / 2, -h / 2};
    KesPathPointArray corners;
    // The order is top middle, bottom left, bottom right. For a 40 by 30 frame that is (20, 0),
    // (0, 30), (40, 30) without rotation; with rotation the shift of (-20, -15) makes it (0, -15),
    // (-20, 15), (20, 15).
    for (const KesPoint2D corner : {KesPoint2D{w / 2, 0}, KesPoint2D{0, h}, KesPoint2D{w, h}})
        corners.push_back(KesPathPoint::pointWithPosition({corner.x + shift.x, corner.y + shift.y}));
    const KesPathPtr path = KesPath::pathWithContours({KesPathContour::contourWithPoints(std::move(corners), true)});
    const KesWindingRule rule = effectiveWindingRule(overrides, importer);
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    const KesGeometryPtr geometry = KesGeometryFactories::geometryBezier(n(p.x), n(p.y), path, rule);
    return SketchShapeLayer::KesLayersWithOffset(offset, sceneName, KesLayerKind_Bezier, geometry, nullptr, parentSize, overrides, importer, error);
}
