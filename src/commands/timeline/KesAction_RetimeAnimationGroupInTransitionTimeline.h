#pragma once
// Retiming a group of the transition timeline by its edges: the drag of
// KesAction_RetimeAnimationGroupInTimeline over the transition's handles.
// The transition's own and summary rows retime the builds of their kind; a
// layer's row retimes that layer's builds, and a rebuild edge also the
// layer's group. "retime_animation_in_transition_timeline".

#include "commands/timeline/KesAction_RetimeAnimationGroupInTimeline.h"

class KesAction_RetimeAnimationGroupInTransitionTimeline final : public KesAction_RetimeAnimationGroupInTimeline {
public:
    static QString className() { return QStringLiteral("KesAction_RetimeAnimationGroupInTransitionTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // ---- Class hooks
    static KesSystemEventOriginKind originKind() { return KesSystemEventOriginKind_TransitionEditor; }
    static std::vector<KesPointerTargetPtr> gizmosForModel(const KesModelPtr &model);
    static KesTimelineMagnets magnetsForRetiming(const std::vector<KesPointerTargetPtr> &gizmos, const KesAnimationGroup *group, const KesContext *context);
    static KesModelPtr newModelByRetimingAnimationGroupEdge(const KesGizmo_TimelineAnimationGroupEdge &edge, double time, const KesModelPtr &model);
    static QString usageEventName() { return QStringLiteral("retime_animation_in_transition_timeline"); }
};
