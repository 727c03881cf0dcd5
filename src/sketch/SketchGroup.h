#pragma once
// A Sketch group. The model holds children either in a group layer, which
// has no size and so gives its children nothing to resize against, or in a
// rectangle layer with sublayers, which has one: the group becomes the sized
// container as soon as one child asks for anything but the default resizing
// (mask 9, leading edges and size pinned), and a model group otherwise. A
// model group cannot show masks among its children (they are made plain),
// nor its own style; a container keeps its children's masks. A group that
// leaves no layer behind (only slices, hotspots or skipped children) gives
// none, and a child that fails fails the group.

#include "sketch/SketchLayer.h"

class SketchGroup final : public SketchLayer {
public:
    std::vector<SketchLayerPtr> layers;

    QString className() const override { return QStringLiteral("SketchGroup"); }
    QString jsonClassName() const override { return QStringLiteral("group"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
    void tirratizeResizingConstraints() override;
};
