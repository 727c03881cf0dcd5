#pragma once
// Command 65 with {"time": seconds, "sceneName": name} puts that scene's
// playhead at the time (the transport controls, the time popover and the
// timeline inspector send it). Settings only: no undo step, no usage event.

#include "editor/KesAction.h"

class KesAction_ChangeTimeWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeTimeWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
