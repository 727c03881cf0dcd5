#pragma once
// A Sketch star: the model's native star in the frame, of numberOfPoints
// points, its inner radius the given fraction of the outer one.

#include "sketch/SketchShapeLayer.h"

class SketchStar final : public SketchShapeLayer {
public:
    std::int64_t numberOfPoints = 0;
    double radius = 0; // the inner radius as a fraction of the outer

    QString className() const override { return QStringLiteral("SketchStar"); }
    QString jsonClassName() const override { return QStringLiteral("star"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
};
