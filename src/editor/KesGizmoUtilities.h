#pragma once
// The hit test that finds the handle under the pointer.

#include "editor/KesEditorForward.h"
#include "foundation/KesGeometry3D.h"

#include <vector>

class KesGizmoUtilities {
public:
    // The first handle of the list, in list order, that contains the model
    // point; nullptr when none does or the list is empty.
    static KesPointerTargetPtr gizmoAtPoint(KesPoint3D point, const std::vector<KesPointerTargetPtr> &gizmos,
                                            const KesInteractionSpaceTransformer *transformer, const KesContext *context);
};
