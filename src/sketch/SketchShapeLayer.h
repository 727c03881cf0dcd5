#pragma once
// The record class of every Sketch layer drawn with a style (rectangles,
// ovals, stars, polygons, triangles, shape paths, shape groups and text), and
// the conversion they share: a Sketch style holds any number of fills,
// borders and shadows while a model layer holds one of each, so one shape
// becomes a stack of model layers of the same geometry, bottom first, that
// draws what the Sketch layer drew:
//
// - a background blur gets a default-filled layer of its own, lowest;
// - every outer shadow but the last gets an invisible copy of the first fill;
// - every fill but the last a layer without a stroke, the first of them
//   carrying the last shadow;
// - every border a layer, the first over the last fill, the others over an
//   empty fill; a layer blur is copied into every layer.
//
// So the stack has b + (S − 1) + (F − 1) + K layers (b 1 with a background
// blur, S, F and K the counts of shadows, fills and borders, each at least 1
// as an invisible one stands in for none): one fill, one border and at most
// one shadow make exactly one layer. An outline mask is drawn by its outline
// alone: the default fill and no stroke.

#include "sketch/SketchLayer.h"

class SketchShapeLayer : public SketchLayer {
public:
    // ---- fields, after the layer's, in reading order
    bool isClosed = false;
    std::int64_t pointRadiusBehaviour = 0;
    std::vector<SketchPointPtr> points;

    QString className() const override { return QStringLiteral("SketchShapeLayer"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    void tirratizeResizingConstraints() override { normalizeOwnResizingConstraint(); }

    // The stack of model layers of the geometry (placed in the parent, so
    // the offset is not used) and, for a text kind, the text. The geometry
    // passes through the resizing constraints and the rotation here; the
    // first layer takes the geometry and text handed in, each further one
    // copies of them.
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, KesLayerKind kind, KesGeometryPtr geometry, KesTextPtr text,
                                      cg::Size parentSize, const SketchOverrides &overrides, SketchImporter &importer, SketchErrorPtr *error) const;
    using SketchLayer::KesLayersWithOffset;

    // The bezier geometry of the points at the layer's position (placed in
    // the parent), closed as given; a rotated path is centred on the
    // position, about which the layer turns.
    KesGeometryPtr bezierGeometryWithOffset(cg::Point offset, bool closed, const SketchOverrides &overrides, const SketchImporter &importer) const;

    // A fill beneath the style's fills (a bitmap's image), none here.
    virtual KesFillPtr additionalFillWithImporter(SketchImporter &importer) const;
    // The fill when the style leaves none (a text's colour), none here.
    virtual KesFillPtr fallbackFillForOverrides(const SketchOverrides &overrides, SketchImporter &importer) const;

protected:
    // "numberOfPoints" of stars and polygons: a count the model's shapes can
    // hold (0 to its maximum of sides); anything else fails the record.
    static bool readNumberOfPoints(SketchRecordReader &reader, std::int64_t *value);
    // The geometry's position: the frame's origin, or its centre for a
    // rotated layer, plus the offset.
    cg::Point positionWithOffset(cg::Point offset) const;
    cg::Rect frameRect() const;
    // The effective style's winding rule; without a style, a style's default (even-odd).
    KesWindingRule effectiveWindingRule(const SketchOverrides &overrides, const SketchImporter &importer) const;
};
