#pragma once
// Command 93 with {"event", "trigger"} (the scene-appeared box) sets when
// the cause fires: 0 at the transition's start, 1 at its end.
// One undo step "Change Event Scene Appeared"; "change_event_scene_appeared".

#include "editor/KesAction.h"

class KesAction_UpdateSceneAppearedCauseWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_UpdateSceneAppearedCauseWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
