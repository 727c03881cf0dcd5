#pragma once
// Selecting in the transition timeline: the loop of KesAction_SelectInTimeline
// for presses from the transition timeline, which runs with no edited scene.
// A build's start keyframe is written as its bit 1, its end keyframe as bit 2
// and its segment as bit 4; a group bar as 4. "select_in_transition_timeline".

#include "commands/timeline/KesAction_SelectInTimeline.h"

class KesAction_SelectInTransitionTimeline final : public KesAction_SelectInTimeline {
public:
    static QString className() { return QStringLiteral("KesAction_SelectInTransitionTimeline"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // ---- Class hooks
    // The model whose first scene (the transition) has exactly these builds and bars selected.
    static KesModelPtr newModelFromModel(const KesModelPtr &model, const Selection &selection);
    static QString usageEventName() { return QStringLiteral("select_in_transition_timeline"); }
};
