#pragma once
// A Sketch shape group: one outline made of its children's outlines, each
// joined to what came before it by its boolean operation (-1 or absent side
// by side, 0 union, 1 difference, 2 intersection, 3 exclusive or; any other
// value leaves the child out), painted with the group's own style as one
// bezier layer (or a stack of them). The children are not converted; only
// their points count, turned about each child's own centre. Operands are
// read under the group's winding rule, so that contours placed side by side
// keep under even-odd the holes they make. A computation that fails keeps
// the outline so far (logged), so a shape group never loses what it had.

#include "sketch/SketchShapeLayer.h"

class SketchShapeGroup final : public SketchShapeLayer {
public:
    std::vector<SketchLayerPtr> layers;
    std::int64_t windingRule = 0; // read; the conversion takes the style's

    QString className() const override { return QStringLiteral("SketchShapeGroup"); }
    QString jsonClassName() const override { return QStringLiteral("shapeGroup"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
    void tirratizeResizingConstraints() override;
};
