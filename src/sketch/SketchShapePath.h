#pragma once
// A Sketch shape path: a native rounded rectangle when its points form one,
// otherwise a bezier layer open or closed as its isClosed says.

#include "sketch/SketchShapeLayer.h"

class SketchShapePath final : public SketchShapeLayer {
public:
    QString className() const override { return QStringLiteral("SketchShapePath"); }
    QString jsonClassName() const override { return QStringLiteral("shapePath"); }
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
};
