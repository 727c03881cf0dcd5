#pragma once
// Dragging the playhead of the transition timeline: the animation timeline's
// drag over the handles of the transition being edited;
// "move_playhead_in_transition_timeline".

#include "commands/timeline/KesAction_MovePlayheadInTimeline.h"

class KesAction_MovePlayheadInTransitionTimeline final : public KesAction_MovePlayheadInTimeline {
public:
    static QString className() { return QStringLiteral("KesAction_MovePlayheadInTransitionTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    static KesSystemEventOriginKind originKind() { return KesSystemEventOriginKind_TransitionEditor; }
    static std::vector<KesObjectPtr> gizmosForModel(const KesModelPtr &model);
    static QString usageEventName() { return QStringLiteral("move_playhead_in_transition_timeline"); }
};
