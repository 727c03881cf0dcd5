#pragma once
// Commands 122 (flexible) and 123 (fixed) with a resizing pin number switch
// that pin of the edited layer's selected sublayers: "Toggle Resizing",
// "toggle_resizing". Without an edited layer nothing changes.

#include "editor/KesAction.h"

class KesAction_ToggleResizing final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleResizing"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
