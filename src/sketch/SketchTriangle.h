#pragma once
// A Sketch triangle: a bezier layer of the frame's isosceles triangle, apex at
// the top middle (its points, flips and isEquilateral are not read).

#include "sketch/SketchShapeLayer.h"

class SketchTriangle final : public SketchShapeLayer {
public:
    bool isEquilateral = false;

    QString className() const override { return QStringLiteral("SketchTriangle"); }
    QString jsonClassName() const override { return QStringLiteral("triangle"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
};
