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
