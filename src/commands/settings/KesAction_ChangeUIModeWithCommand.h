#pragma once
// Command 66 with {"uiMode": …} switches the editor between the normal,
// animation and hooks modes (the transition editor has its own command);
// entering or leaving the animation mode puts every scene's playhead at 0.
// Settings only; "change_ui_mode" with {"mode": …}.

#include "editor/KesAction.h"

class KesAction_ChangeUIModeWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeUIModeWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
