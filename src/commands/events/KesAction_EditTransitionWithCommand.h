#pragma once
// Command 61 toggles transition editing. In the transition mode it leaves:
// no edited event (the event stays selected), no edited scene, mode 0.
// Otherwise it enters the event the command carries, or the selected
// transition, as a double click on its cable does. Only a magic move can be
// edited: entering any other transition (or with none to enter) is not
// executed, since the write-back of an edited transition expects a magic
// move. Both ways every scene's playhead goes to 0; no undo step;
// "edit_transition_with_command".

#include "editor/KesAction.h"

class KesAction_EditTransitionWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_EditTransitionWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
