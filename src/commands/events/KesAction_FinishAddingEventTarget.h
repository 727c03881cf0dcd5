#pragma once
// With the event-target tool on, the next pointer press (of any view) or the
// Escape key ends the tool: back to the select tool, the adding info and the
// imaginary connection cleared. A press on a scene then adds the event with
// the chosen cause as a transition to it ("Add Event", "add_event"); on a
// symbol layer or the enclosing symbol's placeholder it opens the menu of
// effects ("show_add_event_effect_menu"); on nothing, or with Escape,
// nothing is added. No other command sees these presses and keys.

#include "editor/KesAction.h"

class KesAction_FinishAddingEventTarget final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_FinishAddingEventTarget"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
