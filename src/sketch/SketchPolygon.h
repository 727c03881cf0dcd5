#pragma once
// A Sketch polygon: the model's native regular polygon in the frame.

#include "sketch/SketchShapeLayer.h"

// Holds the point count of a regular polygon, read by initWithJSON after the shape layer keys and
// later used by KesLayersWithOffset to build the geometry that it hands to the base class.
class SketchPolygon final : public SketchShapeLayer {
public:
    // Set by initWithJSON; the conversion passes it to the factory as an unsigned count.
    std::int64_t numberOfPoints = 0;

    QString className() const override { return QStringLiteral("SketchPolygon"); }
    QString jsonClassName() const override { return QStringLiteral("polygon"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
};
