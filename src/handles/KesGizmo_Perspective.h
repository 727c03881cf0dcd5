#pragma once
// Lets the designer grab and see a perspective scene's vanishing point: a
// marker at the point, thin guides running out to the content's corners, and
// the projected outline of the content's box, which only appears once some
// layer leaves the scene's plane. The drawing fades in and out with the
// inspector's Projection box so it does not clutter the canvas otherwise, but
// the point can be grabbed either way (within `hitRadius` view points). A
// drawing that is hidden and stays hidden is left as it was, since nobody
// sees it. Made on the scene's Root layer.

#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_Perspective;
using KesGizmo_PerspectivePtr = std::shared_ptr<const KesGizmo_Perspective>;

class KesGizmo_Perspective final : public KesNavigatorGizmo,
                                   public KesGizmoSubstitutable,
                                   public KesInterfaceInSceneEditor,
                                   public KesInterfaceWithBuildInAnimation,
                                   public KesInterfaceWithBuildOutAnimation {
public:
    static constexpr double hitRadius = 4.5;

    KesGizmo_Perspective(KesLayerNavigatorPtr navigator, bool isHighlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_PerspectivePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);
    KesLayerNavigatorPtr layerNavigator() const;
    KesInterfacePtr highlightedGizmo() const;

    // Whether the inspector's Projection box is open in the model settings.
    static bool isVisibleInContext(const KesContext &context);
    KesPoint2D vanishingPointInModelSpaceInContext(const KesContext &context) const;
    // Makes the layer one hairline guide between the two view points.
    static void updateLineLayer(const ca::ShapeLayerRef &layer, KesPoint2D start, KesPoint2D end);

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    // Fade in or out only a drawing that was showing; a hidden one stays put.
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                    const KesInteractionSpaceTransformer *transformer) const override;
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                     const KesInteractionSpaceTransformer *transformer) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKey(); }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
};
