#pragma once
// Dragging an edge of an animation group's bar in the animation timeline
// stretches or shrinks the group's interval from that end; every keyframe in
// the group's scope follows proportionally (the scene's group: every
// undriven animation of the scene; a layer's group: that layer's). The ends
// stay at least 1/60 s apart. Without Shift the dragged end snaps to the
// magnets within 15 view points (the retimed keyframes and enclosed or
// expanded groups' edges are none), showing their aligned copies and a
// guide. The dragged end never goes below 0 s (a guide shows at 0 when
// snapping is on; with Shift only snapping and guides are off). Each step
// starts again from the model at the press.
//
// The release registers "Retime Animation" (an unchanged model adds no
// version) and always sends "retime_animation". The stream goes on, updated.
//
// The transition timeline's drag (KesAction_RetimeAnimationGroupInTransitionTimeline)
// is the same loop over other class hooks.

#include "editor/KesAction.h"
#include "editor/KesPointerTarget.h"
#include "editor/KesSystemEventOrigin.h"
#include "model/KesModelForward.h"
#include "timelines/core/layout/KesTimelineMagnets.h"

#include <vector>

class KesGizmo_TimelineAnimationGroupEdge;

class KesAction_RetimeAnimationGroupInTimeline : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_RetimeAnimationGroupInTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // ---- Class hooks
    static KesSystemEventOriginKind originKind() { return KesSystemEventOriginKind_AnimationEditor; }
    // The handles the magnets come from, built from the model.
    static std::vector<KesPointerTargetPtr> gizmosForModel(const KesModelPtr &model);
    static KesTimelineMagnets magnetsForRetiming(const std::vector<KesPointerTargetPtr> &gizmos, const KesAnimationGroup *group, const KesContext *context);
    // The model with the edge's group retimed so that the dragged end is at the time.
    static KesModelPtr newModelByRetimingAnimationGroupEdge(const KesGizmo_TimelineAnimationGroupEdge &edge, double time, const KesModelPtr &model);
    static QString usageEventName() { return QStringLiteral("retime_animation"); }

protected:
    template <class Hooks>
    static bool canExecuteEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context);
    template <class Hooks>
    static KesSystemEventStreamPtr executeEventStreamWithHooks(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
