#pragma once
// Command 85 with a number (the transition box's duration) sets the duration
// of the selected transition; a negative duration counts as 0. The
// inspector offers it only while a transition is selected (asserted).
// One undo step "Change Effect"; "change_transition_duration".

#include "editor/KesAction.h"

class KesAction_ChangeTransitionDurationWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeTransitionDurationWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
