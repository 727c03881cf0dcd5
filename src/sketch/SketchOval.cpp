/*
 * Builds an oval geometry from the record's offset position and frame size, then leaves the making
 * of the model layers to the shared shape conversion.
 */
#include "sketch/SketchOval.h"

#include "sketch/SketchRecordReader.h"

#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "values/KesNumber.h"

bool SketchOval::initWithJSON(SketchRecordReader &r) { return SketchShapeLayer::initWithJSON(r); }

KesLayerArray SketchOval::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                              SketchImporter &importer, SketchErrorPtr *error) const
{
    const cg::Rect f = frameRect();
    // The offset goes into the position only; width and height are taken from the frame unchanged.
    const cg::Point p = positionWithOffset(offset);
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    const KesGeometryPtr geometry = KesGeometryFactories::geometryOval(n(p.x), n(p.y), n(f.size.width), n(f.size.height));
    // This is the base's longer overload, which takes the layer kind and the finished geometry.
    return SketchShapeLayer::KesLayersWithOffset(offset, sceneName, KesLayerKind_Oval, geometry, nullptr, parentSize, overrides, importer, error);
}
