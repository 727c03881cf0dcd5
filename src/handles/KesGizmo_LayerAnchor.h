#pragma once
// The marker of a selected layer's anchor point, the point it turns and
// scales about, which the anchor command drags. It shows only while the
// inspector's Transform section is open, or on a bezier layer whose points
// are being edited; it is hit within 5 view points, boundary included, and
// sits above the resize knobs (z 550).

#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_LayerAnchor;
using KesGizmo_LayerAnchorPtr = std::shared_ptr<const KesGizmo_LayerAnchor>;

class KesGizmo_LayerAnchor final : public KesNavigatorGizmo,
                                   public KesGizmoSubstitutable,
                                   public KesInterfaceInSceneEditor,
                                   public KesInterfaceWithBuildInAnimation,
                                   public KesInterfaceWithBuildOutAnimation {
public:
    static constexpr double circleRadius = 5;

    KesGizmo_LayerAnchor(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_LayerAnchorPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);
    KesLayerNavigatorPtr layerNavigator() const;

    // The anchor in the layer's own coordinates (relative anchor × size, z 0).
    KesPoint3D positionInLayerSpace(const KesContext &context) const;
    // In canvas (model) space; NaN behind the viewer.
    KesPoint3D positionInModelSpaceInContext(const KesContext &context) const;
    // A bezier layer whose points are being edited.
    bool belongsToEditedBezier() const;
    bool shouldBeVisibleInContext(const KesContext &context) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        addFadeInAnimation(layer);
    }
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        addFadeOutAnimation(layer);
    }
    bool isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
};
