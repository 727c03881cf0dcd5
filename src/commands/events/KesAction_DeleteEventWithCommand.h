#pragma once
// Command 81 with an event (the event box's delete button) removes it from
// the model; an event not in the model leaves the events as they are.
// One undo step "Delete Event"; "delete_event".

#include "editor/KesAction.h"

class KesAction_DeleteEventWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DeleteEventWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
