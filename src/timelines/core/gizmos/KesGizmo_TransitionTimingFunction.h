#pragma once
// A magic-move build's segment in the transition timeline: the build's whole
// interval, titled with the build's timing function, never narrow; it hovers
// with its highlighted copy alone and keeps its build when carried into a
// newer model. See KesGizmo_TimingFunction.

#include "animation/KesMagicMoveBuild.h"
#include "timelines/core/gizmos/KesGizmo_TimingFunction.h"

class KesGizmo_TransitionTimingFunction;
using KesGizmo_TransitionTimingFunctionPtr = std::shared_ptr<const KesGizmo_TransitionTimingFunction>;

class KesGizmo_TransitionTimingFunction final : public KesGizmo_TimingFunction, public KesInterfaceInTransitionTimeline {
public:
    KesGizmo_TransitionTimingFunction(Fields fields, KesMagicMoveBuildPtr magicBuild);
    static KesGizmo_TransitionTimingFunctionPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, long kind,
                                                                        const KesMagicMoveBuildPtr &magicBuild, KesTimelinePosition position,
                                                                        const KesAttributePtr &attribute, std::size_t index, bool selected);
    QString className() const override { return QStringLiteral("KesGizmo_TransitionTimingFunction"); }
    const KesMagicMoveBuildPtr &magicBuild() const { return m_magicBuild; }
    double startTime() const override { return m_magicBuild ? m_magicBuild->timeInterval().min : 0; }
    double endTime() const override { return m_magicBuild ? m_magicBuild->timeInterval().max : 0; }
    bool isNarrow() const override { return false; }
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;

protected:
    KesInterfacePtr copyWithFields(Fields fields) const override;

private:
    KesMagicMoveBuildPtr m_magicBuild;
};
