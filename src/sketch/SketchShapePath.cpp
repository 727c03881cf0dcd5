/*
 * Picks the layer kind and geometry of a shape path from its points and leaves fills, strokes and
 * shadows to the base class.
 */
#include "sketch/SketchShapePath.h"

#include "sketch/SketchCurvePoint.h"
#include "sketch/SketchRectangle.h"

KesLayerArray SketchShapePath::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                                   SketchImporter &importer, SketchErrorPtr *error) const
{
    // Bezier is the starting value, which getLayerKind can replace; the 0 passed to it is the
    // fixed radius.
    KesLayerKind kind = KesLayerKind_Bezier;
    KesGeometryPtr geometry;
    if (SketchPoint::isRectangle(points)) SketchRectangle::getLayerKind(&kind, &geometry, *this, 0, offset, overrides, importer);
    else geometry = bezierGeometryWithOffset(offset, isClosed, overrides, importer);
    return SketchShapeLayer::KesLayersWithOffset(offset, sceneName, kind, geometry, nullptr, parentSize, overrides, importer, error);
}
