#pragma once
// Command 83 with {"event", "sceneName"} (the event box's target pop-up)
// points the event's transition at the scene of that name.
// One undo step "Change Event Target Scene"; "change_event_target_scene".

#include "editor/KesAction.h"

class KesAction_UpdateTargetSceneWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_UpdateTargetSceneWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
