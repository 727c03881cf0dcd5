#pragma once
// A picture layer of a Sketch document: a rectangle whose first fill is the
// picture fitted by aspect, beneath the fills of its style, unless
// "fillReplacesImage" hides it. A picture that cannot be read leaves an
// image without resources; the layer is still made.

#include "sketch/SketchShapeLayer.h"

class SketchBitmap final : public SketchShapeLayer {
public:
    cg::Rect clippingMask;
    bool fillReplacesImage = false;
    SketchFileReferencePtr image;
    double intendedDPI = 0;

    QString className() const override { return QStringLiteral("SketchBitmap"); }
    QString jsonClassName() const override { return QStringLiteral("bitmap"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
    KesFillPtr additionalFillWithImporter(SketchImporter &importer) const override;
};
