#pragma once
// The transition timeline's handles as the transition model mixer asks for
// them: the section builder, the bars and edges, the playhead, its line and
// the ruler, and which of them are keyframes. The composition root installs
// one through KesInstalled<KesTransitionTimelineGizmoFactory>; the group
// navigators it is handed are the transition scene's group navigators.

#include "navigators/KesTransitionTimelineGizmoFactory.h"

class KesTimelineTransitionGizmoFactory final : public KesTransitionTimelineGizmoFactory {
public:
    std::vector<KesObjectPtr> timelineGizmosForLayerNavigators(const KesLayerNavigatorArray &layerNavigators, long timelineKind,
                                                               bool isEntireTransitionCollapsed, bool isEntireTransitionSelected,
                                                               const KesNavigatorPtr &animationGroupNavigator, KesTimelinePosition position,
                                                               KesTimelinePosition *nextPosition, KesTimeInterval *timeInterval) const override;
    KesObjectPtr playheadGizmo(const KesSceneNavigatorPtr &sceneNavigator) const override;
    KesObjectPtr playheadLineGizmo(const KesSceneNavigatorPtr &sceneNavigator) const override;
    KesObjectPtr rulerGizmo() const override;
    KesObjectPtr animationGroupGizmo(const KesNavigatorPtr &animationGroupNavigator, KesTimeInterval timeInterval, long kind,
                                     KesTimelinePosition position, KesTimelinePosition span, long childrenCount, bool selected, bool highlighted,
                                     const KesObjectPtr &substitutedGizmo) const override;
    KesObjectPtr animationGroupEdgeGizmo(const KesNavigatorPtr &animationGroupNavigator, KesTimeInterval timeInterval, long kind, long edge,
                                         KesTimelinePosition position, KesTimelinePosition span, bool highlighted, bool aligned,
                                         const KesObjectPtr &substitutedGizmo) const override;
    bool isKeyframeGizmo(const KesObjectPtr &gizmo) const override;
};
