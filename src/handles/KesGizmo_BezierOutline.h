#pragma once
// The thin outline of a bezier layer's path in the bezier colour (z 400).
// It is never hit, and no handle list makes it today: the lists only name it
// among the classes moved to the front.

#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_BezierOutline;
using KesGizmo_BezierOutlinePtr = std::shared_ptr<const KesGizmo_BezierOutline>;

class KesGizmo_BezierOutline final : public KesNavigatorGizmo, public KesInterfaceInSceneEditor {
public:
    explicit KesGizmo_BezierOutline(KesLayerNavigatorPtr navigator);
    static KesGizmo_BezierOutlinePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);
    KesLayerNavigatorPtr layerNavigator() const;

    bool containsPoint(KesPoint3D, const KesContext *, const KesInteractionSpaceTransformer *) const override { return false; }
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    // Always a new layer: the outline recycles none.
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
};
