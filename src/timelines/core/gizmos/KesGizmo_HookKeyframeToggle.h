#pragma once
// The small round button right of a slave title in the driver editor: a
// plus while the slave has no keyframe at the master's current value (within
// the time tolerance), a minus while it has one; a press adds or removes
// that keyframe. 13 × 13 at the title's right edge + 4, white, at alpha 0.7
// when hovered; its face is worked out from the context on every update.
//
// Equal for substitution and layer recycling as the titles: the same class
// and an equivalent attribute navigator. A toggle whose slave is no longer
// keyframed and driven in a newer model has no equivalent.

#include "artwork/KesArtColor.h"
#include "handles/KesGizmo.h"
#include "timelines/core/gizmos/KesGizmo_HookTitle.h"

class KesGizmo_HookKeyframeToggle;
using KesGizmo_HookKeyframeTogglePtr = std::shared_ptr<const KesGizmo_HookKeyframeToggle>;

class KesGizmo_HookKeyframeToggle final : public KesGizmo, public KesGizmoSubstitutable, public KesInterfaceRecyclable, public KesInterfaceInHookTimeline {
public:
    // The attribute's value is a keyframed provider (asserted).
    KesGizmo_HookKeyframeToggle(KesLayerAttributeNavigatorPtr hookNavigator, KesGizmo_HookTitlePtr titleGizmo, bool highlighted,
                                KesInterfacePtr substitutedGizmo);
    static KesGizmo_HookKeyframeTogglePtr gizmoWithHookNavigator(const KesLayerAttributeNavigatorPtr &hookNavigator, const KesGizmo_HookTitlePtr &titleGizmo);
    QString className() const override { return QStringLiteral("KesGizmo_HookKeyframeToggle"); }

    bool isHighlighted() const { return m_isHighlighted; }
    const KesLayerAttributeNavigatorPtr &hookNavigator() const { return m_hookNavigator; }
    const KesGizmo_HookTitlePtr &titleGizmo() const { return m_titleGizmo; }
    KesInterfacePtr substitutedGizmo() const override { return m_substitutedGizmo; }

    cg::Rect viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    // Whether a press adds a keyframe: none lies at the master's current value. The provider must be driven (asserted).
    bool isAddingInContext(const KesEvaluationContext *context) const;
    KesArtColorPtr toggleColor() const { return KesArtColor::white(); }
    KesArtColorPtr backgroundColorForAdding() const;
    KesArtColorPtr backgroundColorForRemoving() const { return backgroundColorForAdding(); }

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualForGizmoSubstitution(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashForGizmoSubstitution(); }

private:
    KesLayerAttributeNavigatorPtr m_hookNavigator;
    KesGizmo_HookTitlePtr m_titleGizmo;
    bool m_isHighlighted;
    KesInterfacePtr m_substitutedGizmo;
};
