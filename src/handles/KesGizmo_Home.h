#pragma once
// The "home" marker beside the scene a prototype starts on: the first scene
// of every transition group of two or more scenes carries it, 16.5 view
// points left of and 9 below its top-left corner. The marker is one handle
// with one layer whichever scene of the group carries it, so when the home
// scene changes within the group its image glides there (0.2 s ease-out);
// a dragged copy follows the pointer at once while its hit area (strictly
// within 9.5 view points) stays put. Neither drawn nor hit in the animation
// editor.

#include "handles/KesGizmo.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_Home;
using KesGizmo_HomePtr = std::shared_ptr<const KesGizmo_Home>;

class KesGizmo_Home final : public KesNavigatorGizmo,
                            public KesGizmoSubstitutable,
                            public KesInterfaceInSceneEditor,
                            public KesInterfaceWithBuildInAnimation,
                            public KesInterfaceWithBuildOutAnimation {
public:
    static constexpr double circleRadius = 9.5;
    struct Parts {
        KesLayerNavigatorPtr layerNavigator; // the Root layer of the scene carrying the marker
        KesSceneArray transitionGroup;
        KesVector2D offset{0, 0}; // drag displacement in model units
        KesPoint2D pointerPosition{NAN, NAN};
        bool isHighlighted = false;
        KesInterfacePtr substitutedGizmo;
    };

    explicit KesGizmo_Home(const Parts &parts);
    static KesGizmo_HomePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, const KesSceneArray &transitionGroup);
    KesGizmo_HomePtr highlightedGizmoWithOffset(KesVector2D offset, KesPoint2D pointerPosition) const;
    KesLayerNavigatorPtr layerNavigator() const { return m_parts.layerNavigator; }
    const KesSceneArray &transitionGroup() const { return m_parts.transitionGroup; }
    KesVector2D offset() const { return m_parts.offset; }
    KesPoint2D pointerPosition() const { return m_parts.pointerPosition; }

    KesPoint3D positionInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    KesVector2D viewOffsetWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    static void showLayer(const ca::LayerRef &layer);
    static void hideLayer(const ca::LayerRef &layer);

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        showLayer(layer);
    }
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        hideLayer(layer);
    }
    // The same group of scenes (by identity), whichever scene carries the marker.
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualForGizmoSubstitution(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashForGizmoSubstitution(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;

private:
    Parts m_parts;
};
