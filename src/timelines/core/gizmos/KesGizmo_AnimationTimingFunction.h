#pragma once
// A segment of a keyframed attribute in the animation timeline and the
// driver editor: from the provider's keyframe at the index to the next;
// narrow when the attribute is driven. See KesGizmo_TimingFunction.

#include "timelines/core/gizmos/KesGizmo_TimingFunction.h"

class KesGizmo_AnimationTimingFunction;
using KesGizmo_AnimationTimingFunctionPtr = std::shared_ptr<const KesGizmo_AnimationTimingFunction>;

class KesGizmo_AnimationTimingFunction final : public KesGizmo_TimingFunction,
                                               public KesInterfaceInAnimationTimeline,
                                               public KesInterfaceInHookTimeline {
public:
    explicit KesGizmo_AnimationTimingFunction(Fields fields);
    static KesGizmo_AnimationTimingFunctionPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, long kind, KesTimelinePosition position,
                                                                       const KesAttributePtr &attribute, std::size_t index, bool selected);
    QString className() const override { return QStringLiteral("KesGizmo_AnimationTimingFunction"); }
    double startTime() const override;
    double endTime() const override;

protected:
    KesInterfacePtr copyWithFields(Fields fields) const override;
};
