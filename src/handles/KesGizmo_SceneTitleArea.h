#pragma once
// The invisible click area over a scene's title: the 25-point band above the
// scene, hit even when the title text is hidden on a narrow scene. Pressing
// it moves the scene; hovering it swaps the scene's outline for its
// title-hovered look. It draws nothing.

#include "handles/KesGizmo.h"
#include "navigators/KesSceneNavigator.h"

class KesGizmo_SceneTitleArea;
using KesGizmo_SceneTitleAreaPtr = std::shared_ptr<const KesGizmo_SceneTitleArea>;

class KesGizmo_SceneTitleArea final : public KesNavigatorGizmo, public KesGizmoSubstitutable, public KesInterfaceInSceneEditor {
public:
    KesGizmo_SceneTitleArea(KesSceneNavigatorPtr navigator, bool selected, KesInterfacePtr substitutedGizmo);
    static KesGizmo_SceneTitleAreaPtr gizmoWithSceneNavigator(const KesSceneNavigatorPtr &navigator, bool selected);
    KesSceneNavigatorPtr sceneNavigator() const;
    bool isSelected() const { return m_isSelected; }

    cg::Rect titleRectInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // The title-hovered look of the scene's plain outline, standing in for it.
    KesInterfacePtr hoverFeedbackGizmo() const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *, const ca::LayerRef &) const override
    {
        return nullptr;
    }
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKeyAndFields(true); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
    bool hasEqualFields(const KesNavigatorGizmo &other) const override;
    std::optional<KesHashValue> fieldsHash() const override { return m_isSelected ? 1 : 0; }
    const char *equivalentNavigatorCondition() const override { return "newSceneNavigator != nil"; }

private:
    bool m_isSelected;
};
