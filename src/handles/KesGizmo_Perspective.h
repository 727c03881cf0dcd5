#pragma once
// The vanishing point of a scene whose geometry has a perspective: a small
// marker, four thin guides from it to the corners of the scene's content,
// and the outline of the content's 3D box as the perspective projects it
// (shown only while some content stands out of the scene's plane). Drawn
// only while the inspector's Projection section is open, fading in and out
// as it opens and closes, yet hit strictly within `hitRadius` view points whatever
// the inspector shows. While the drawing stays hidden its tree is not
// recomputed. The navigator is the scene's Root layer.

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

    // Bit 0 (the Projection section) of the settings' disclosed sections.
    static bool isVisibleInContext(const KesContext &context);
    KesPoint2D vanishingPointInModelSpaceInContext(const KesContext &context) const;
    // A guide from start to end: half a point wide in the perspective colour, no fill.
    static void updateLineLayer(const ca::ShapeLayerRef &layer, KesPoint2D start, KesPoint2D end);

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    // The visibility switch, only for a drawing that was visible.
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
