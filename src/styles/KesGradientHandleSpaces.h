#pragma once
// What the gradient handle geometry needs of the canvas: where a point of
// the layer's bounds appears in the view, and how the layer sits in its root
// parent's space. The canvas's transformer and layer navigator implement these.

#include "foundation/KesGeometry2D.h"

#include <optional>

class KesEvaluationContext;

class KesGradientViewMapping {
public:
    virtual ~KesGradientViewMapping() = default;
    // A point of the layer's space (after its 3D transform to the root parent) in view space.
    virtual KesPoint2D viewPointForLayerPoint(KesPoint2D point) const = 0;
    // How finely curves are flattened before they are mapped (1 for one view point per layer point).
    virtual double flatnessScale() const { return 1; }
};

class KesGradientHandleNavigator {
public:
    virtual ~KesGradientHandleNavigator() = default;
    // The content bounds of the layer's geometry; none when it has no geometry.
    virtual std::optional<cg::Rect> contentBoundsInContext(const KesEvaluationContext *context) const = 0;
    // A point of the layer's plane in its root parent's space (z dropped).
    virtual KesPoint2D rootParentPointForLayerPoint(KesPoint2D point, const KesEvaluationContext *context) const = 0;
    // The point of the layer's plane hit by the ray through a root-parent point (z dropped).
    virtual KesPoint2D layerPointForRootParentPoint(KesPoint2D point, const KesEvaluationContext *context) const = 0;
};
