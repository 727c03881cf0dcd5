/*
 * Reads a star's point count and inner radius after the shared shape fields, then converts it by
 * building a star geometry from the frame and handing that to the shape layer's common conversion.
 */
#include "sketch/SketchStar.h"

#include "sketch/SketchRecordReader.h"

#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "values/KesNumber.h"

bool SketchStar::initWithJSON(SketchRecordReader &r)
{
    if (!SketchShapeLayer::initWithJSON(r)) return false;
    readNumberOfPoints(r, &numberOfPoints);
    r.readDouble(QStringLiteral("radius"), &radius);
    return r.ok();
}

KesLayerArray SketchStar::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                              SketchImporter &importer, SketchErrorPtr *error) const
{
    const cg::Rect f = frameRect();
    const cg::Point p = positionWithOffset(offset);
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    // Position and size go in as number objects, count and radius as plain values; the cast to
    // unsigned needs a count that is not negative.
    const KesGeometryPtr geometry =
        KesGeometryFactories::geometryStar(n(p.x), n(p.y), n(f.size.width), n(f.size.height), static_cast<unsigned long>(numberOfPoints), radius);
    return SketchShapeLayer::KesLayersWithOffset(offset, sceneName, KesLayerKind_Star, geometry, nullptr, parentSize, overrides, importer, error);
}
