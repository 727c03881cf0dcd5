#pragma once
// The 3D bounding box of a selected Group layer: the twelve edges of its
// content's box carried through the group's transform into the scene, drawn
// faintly (black at 20 %) while the content has depth and with no width for
// a flat group. Edges that reach behind the viewer are left out. Never hit.

#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_Box;
using KesGizmo_BoxPtr = std::shared_ptr<const KesGizmo_Box>;

class KesGizmo_Box final : public KesNavigatorGizmo,
                           public KesInterfaceInSceneEditor,
                           public KesInterfaceWithBuildInAnimation,
                           public KesInterfaceWithBuildOutAnimation {
public:
    explicit KesGizmo_Box(KesLayerNavigatorPtr navigator);
    static KesGizmo_BoxPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);
    KesLayerNavigatorPtr layerNavigator() const;

    // The edges in front of the viewer, in model (scene) space.
    cg::PathRef edgePathInModelSpaceInContext(const KesContext &context, double flatness) const;

    bool containsPoint(KesPoint3D, const KesContext *, const KesInteractionSpaceTransformer *) const override { return false; }
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        setVisibility(true, layer);
    }
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        setVisibility(false, layer);
    }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
};
