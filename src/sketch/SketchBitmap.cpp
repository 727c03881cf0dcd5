/*
 * Reads a picture layer and converts it as a rectangle shape. The shape's outline is made here and
 * passed to SketchShapeLayer, which does the rest of the conversion; the picture itself is
 * supplied separately, as a paint, by additionalFillWithImporter.
 */
#include "sketch/SketchBitmap.h"

#include "sketch/SketchFileReference.h"
#include "sketch/SketchRecordReader.h"

#include "geometry/KesGeometryFactories.h"
#include "geometry/KesGeometryShapes.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "values/KesNumber.h"

bool SketchBitmap::initWithJSON(SketchRecordReader &r)
{
    if (!SketchShapeLayer::initWithJSON(r)) return false;
    r.readRect(QStringLiteral("clippingMask"), &clippingMask);
    r.readBool(QStringLiteral("fillReplacesImage"), &fillReplacesImage);
    r.readRecord(QStringLiteral("image"), &image);
    r.readDouble(QStringLiteral("intendedDPI"), &intendedDPI);
    return r.ok();
}

KesLayerArray SketchBitmap::KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                                SketchImporter &importer, SketchErrorPtr *error) const
{
    const cg::Rect f = frameRect();
    const cg::Point p = positionWithOffset(offset);
    const auto n = [](double v) { return KesNumber::numberWithValue(v); };
    // Position comes from the offset, size from the frame alone. The corner radius of 0 makes this
    // a plain rectangle, whatever corner kind is named.
    const KesGeometryPtr geometry = KesGeometryFactories::geometryRoundRect(n(p.x), n(p.y), n(f.size.width), n(f.size.height), n(0), KesRoundedCorners_All,
                                                                            KesCornerKind_Continuous);
    return SketchShapeLayer::KesLayersWithOffset(offset, sceneName, KesLayerKind_Rectangle, geometry, nullptr, parentSize, overrides, importer, error);
}

KesFillPtr SketchBitmap::additionalFillWithImporter(SketchImporter &importer) const
{
    // Checked first, so a hidden picture is never asked of the importer.
    if (fillReplacesImage) return nullptr;
    // The paint and the fill that holds it are given the same prefix; keep them equal.
    const QString prefix = QStringLiteral("fill_");
    return KesFill::fillWithPaint(KesPaintImage::paintImageWithImage(image->KesImageWithImporter(importer), KesPaintFitMode_AspectFit, prefix), true, prefix);
}
