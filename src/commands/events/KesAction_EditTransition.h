#pragma once
// The second press of a double click on a magic-move transition's cable
// enters its editing: the transition becomes the only selected and the
// edited event, the editor switches to the transition mode and every scene's
// playhead goes to 0. The event selection sees the press first and selects
// the cable's event, so the test reads the selected transition; instant and
// snapshot transitions are only selected. No undo step; "edit_transition".

#include "editor/KesAction.h"

class KesAction_EditTransition final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_EditTransition"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
