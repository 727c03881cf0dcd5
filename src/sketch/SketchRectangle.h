#pragma once
// A Sketch rectangle, and the decision it shares with shape paths: points
// that form an axis-aligned rectangle with one corner radius (or one radius
// and square corners) become the model's native rounded rectangle, anything
// else a bezier layer of the points with their per-point radii. Radii within
// half a point of one another count as one, the first met.

#include "sketch/SketchShapeLayer.h"

class SketchRectangle final : public SketchShapeLayer {
public:
    double fixedRadius = 0;
    bool hasConvertedToNewRoundCorners = false;

    QString className() const override { return QStringLiteral("SketchRectangle"); }
    QString jsonClassName() const override { return QStringLiteral("rectangle"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;

    // The corner radii of the points, top-left, top-right, bottom-right and
    // bottom-left, the fixed radius standing in for corners not found.
    static std::vector<double> cornerRadiusesForPoints(const std::vector<SketchPointPtr> &points, double fixedRadius);
    // The kind and the geometry (placed in the parent) of the shape record.
    static void getLayerKind(KesLayerKind *kind, KesGeometryPtr *geometry, const SketchShapeLayer &layer, double fixedRadius, cg::Point offset,
                             const SketchOverrides &overrides, const SketchImporter &importer);
};
