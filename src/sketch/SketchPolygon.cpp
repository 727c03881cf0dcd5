/*
 * Reads a polygon layer's point count on top of the shape layer keys and produces the model layer
 * for it. Only the geometry is built here, from the frame's size and the offset position; the
 * shape layer base class makes the layers around it.
 */
#include "sketch/SketchPolygon.h"

#include "sketch/SketchRecordReader.h"

#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "values/KesNumber.h"

bool SketchPolygon::initWithJSON(SketchRecordReader &r)
{
    // The base class reads its keys first from the same reader; its failure ends the parse.
    if (!SketchShapeLayer::initWithJSON(r)) return false;
    readNumberOfPoints(r, &numberOfPoints);
    return r.ok();
}

KesLayerArray SketchPolygon::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                                 SketchImporter &importer, SketchErrorPtr *error) const
{
    const cg::Rect f = frameRect();
    const cg::Point p = positionWithOffset(offset);
    // The geometry factory takes boxed numbers.
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    const KesGeometryPtr geometry =
        KesGeometryFactories::geometryPolygon(n(p.x), n(p.y), n(f.size.width), n(f.size.height), static_cast<unsigned long>(numberOfPoints));
    return SketchShapeLayer::KesLayersWithOffset(offset, sceneName, KesLayerKind_Polygon, geometry, nullptr, parentSize, overrides, importer, error);
}
