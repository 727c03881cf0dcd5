#pragma once
// Selecting layers with the Select tool on the canvas: a click selects the
// layer under the pointer (Shift or Command toggles it; a click inside a
// multiple selection keeps it for dragging), a press on a hidden or locked
// layer shows the locked arrow and selects nothing, and a press on empty
// canvas clears the selection and starts a rubber band, which selects every
// selectable direct sublayer of the edited layer whose bounds touch it (with
// Shift or Command toggled against the selection from before the press). A
// click on empty canvas inside an entered group leaves the group. The
// selection is no undo step: the model becomes the undo base. The stream is
// handed on re-hit-tested, so the move command further on drags the new
// selection in the same press.

#include "editor/KesAction.h"

class KesAction_SelectLayer final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectLayer"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
