#pragma once
// Command 82 with {"event", "key", "modifierKeys"} (the key box) rebuilds
// the event's keyboard cause with the key and its modifiers.
// One undo step "Update Event Key Stroke"; "update_event_key_stroke".

#include "editor/KesAction.h"

class KesAction_UpdateEventKeyWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_UpdateEventKeyWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
