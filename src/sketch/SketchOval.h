/*
 * Declares the record for "_class" "oval", which adds no fields of its own and differs from other
 * shapes in its names and in the geometry it hands to the shape base.
 */
#pragma once
// A Sketch oval: the model's native oval in the frame.

#include "sketch/SketchShapeLayer.h"

class SketchOval final : public SketchShapeLayer {
public:

    QString className() const override { return QStringLiteral("SketchOval"); }
    QString jsonClassName() const override { return QStringLiteral("oval"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
};
