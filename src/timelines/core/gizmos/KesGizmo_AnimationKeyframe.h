#pragma once
// A keyframe of a keyframed attribute in the animation timeline and the
// driver editor (timeline kind 0): at the provider's time of its index,
// showing the provider's value there. See KesGizmo_Keyframe.

#include "timelines/core/gizmos/KesGizmo_Keyframe.h"

class KesGizmo_AnimationKeyframe;
using KesGizmo_AnimationKeyframePtr = std::shared_ptr<const KesGizmo_AnimationKeyframe>;

class KesGizmo_AnimationKeyframe final : public KesGizmo_Keyframe, public KesInterfaceInAnimationTimeline, public KesInterfaceInHookTimeline {
public:
    using KesGizmo_Keyframe::KesGizmo_Keyframe;
    static KesGizmo_AnimationKeyframePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, KesTimelinePosition position,
                                                                 const KesAttributePtr &attribute, std::size_t index, bool selected,
                                                                 bool adjacentTimingFunctionSelected);
    QString className() const override { return QStringLiteral("KesGizmo_AnimationKeyframe"); }
    double time() const override;
    Kind keyframeKind() const override { return Kind::Animation; }

protected:
    KesInterfacePtr copyWithFields(Fields fields) const override;
};
