#pragma once
// What the shared handles of a multiple selection (the eight resize handles
// and the rotate handle on the edited parent) read of the selected
// sublayers: the bounding box of their outline, the union of their bounds
// and whether all lie in the parent's plane. Each is a walk over every
// selected sublayer's outline, and a hit test asks for it once per handle,
// so it is worked out once per parent layer, context and flatness and kept
// until one of them changes (the layer and the context are immutable, so
// their identity says the model and the moment are the same).

#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "navigators/KesLayerNavigator.h"

#include <optional>

struct KesSelectedSublayersGeometry {
    // The selected sublayers' outline bounding box in the parent's space (zero for none).
    cg::Rect outlineBounds;
    // The union of their bounds in the parent's space.
    cg::Rect sublayerBounds;
    // Every selected sublayer lies in the parent's plane.
    bool isCoplanar = true;
};

// Main thread only, as every handle.
const KesSelectedSublayersGeometry &KesSelectedSublayersGeometryOf(const KesLayerPtr &parent, const KesContext &context, double flatness);

// A box in the scene's space outside which no selected sublayer of the
// parent contains a point (its fill or stroke): the pointer's ray along z
// meets a layer at a point of the same x and y, so the layer's hit region
// lies within the box of its test path's and stroke outline's corners
// carried into the scene. None when it cannot be told cheaply: a selected
// sublayer with sublayers of its own, one out of the parent's plane, or a
// corner behind the viewer. Kept as the geometry is.
std::optional<cg::Rect> KesSelectedSublayersHitBox(const KesLayerNavigatorPtr &parent, const KesContext &context, double flatness);
