#pragma once
// One entry of a depth-ordered list of layers to draw: the layer, what it
// hangs from (the gathering layer, or the group it belongs to), the opacity
// it inherits, its content bounds, the transform that compares it in depth
// (into the gathering layer's content, z kept) and the transforms that draw
// it (its parent's to the root parent, and its own to the root parent).

#include "platform/core/KesObject.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGGeometry.h"

#include <memory>

class KesLayer;
class KesSubgeometryTransformer;

class KesLayerWithInfo final : public KesObject {
public:
    std::shared_ptr<const KesLayer> layer;
    const KesSubgeometryTransformer *parent = nullptr; // outlives the list
    double parentOpacity = 1;
    cg::Rect bounds;
    ca::Transform3D depthTransform;
    ca::Transform3D parentTransform;
    ca::Transform3D transformToRootParent;

    QString className() const override { return QStringLiteral("KesLayerWithInfo"); }
    // "<Info for %@>" with the layer's name.
    QString description() const override;
};
using KesLayerWithInfoPtr = std::shared_ptr<const KesLayerWithInfo>;
