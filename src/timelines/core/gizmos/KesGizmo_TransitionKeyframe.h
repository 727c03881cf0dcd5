#pragma once
// A magic-move build's start (index 0) or end (index 1) in the transition
// timeline: at the build interval's minimum or maximum, showing the value
// the layer builds from or to (a build-in's start value and its preview's
// end value, a build-out's preview start and build end value, a rebuild's
// preview start and end value). It hovers with its highlighted copy alone
// and is carried into a newer model with the same build. See KesGizmo_Keyframe.

#include "animation/KesMagicMoveBuild.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"

class KesGizmo_TransitionKeyframe;
using KesGizmo_TransitionKeyframePtr = std::shared_ptr<const KesGizmo_TransitionKeyframe>;

class KesGizmo_TransitionKeyframe final : public KesGizmo_Keyframe, public KesInterfaceInTransitionTimeline {
public:
    // The build is required ("magicBuild != nil").
    KesGizmo_TransitionKeyframe(Fields fields, KesMagicMoveBuildPtr magicBuild);
    static KesGizmo_TransitionKeyframePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, long kind, const KesMagicMoveBuildPtr &magicBuild,
                                                                  KesTimelinePosition position, const KesAttributePtr &attribute, std::size_t index,
                                                                  bool selected, bool adjacentTimingFunctionSelected);
    QString className() const override { return QStringLiteral("KesGizmo_TransitionKeyframe"); }
    const KesMagicMoveBuildPtr &magicBuild() const { return m_magicBuild; }

    double time() const override;
    // The attribute's value must be a magic-move preview.
    KesValuePtr valueInContext(const KesContext *context) const override;
    Kind keyframeKind() const override { return Kind::Transition; }
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;

protected:
    KesInterfacePtr copyWithFields(Fields fields) const override;

private:
    KesMagicMoveBuildPtr m_magicBuild;
};
