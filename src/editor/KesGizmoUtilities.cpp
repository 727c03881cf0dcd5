/*
 * Asks the handles in list order, skipping null entries, so where two overlap the one listed
 * earlier takes the point.
 */
#include "editor/KesGizmoUtilities.h"

#include "editor/KesPointerTarget.h"

KesPointerTargetPtr KesGizmoUtilities::gizmoAtPoint(KesPoint3D point, const std::vector<KesPointerTargetPtr> &gizmos,
                                                    const KesInteractionSpaceTransformer *transformer, const KesContext *context)
{
    for (const auto &gizmo : gizmos)
        if (gizmo && gizmo->containsPoint(point, context, transformer)) return gizmo;
    return nullptr;
}
