#pragma once
// Command 80 whose "target" is still to be picked (the null object): an
// add-event menu item chosen after a click on the add-event button, or in
// the inspector. The editor enters the event-target tool with the chosen
// cause and the cable drawn from the button of the cause's layer to the
// pointer at once; the next press picks the target
// (KesAction_FinishAddingEventTarget). It takes every such command, so
// adding an event with a command only ever sees a real target. The command
// event's transformer places the button (it is the view the menu was opened
// in); without one, or with the scene gone, nothing changes. No undo step,
// no usage event.

#include "editor/KesAction.h"

class KesAction_StartAddingEventTarget final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_StartAddingEventTarget"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
