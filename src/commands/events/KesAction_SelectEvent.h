#pragma once
// A press with the select tool on the canvas: on a transition cable it
// selects that cable's event ("select_event"); on no handle, or a cable
// without an event, it clears the event selection ("deselect_event"). No
// undo step: the model becomes the undo base (an unchanged selection keeps
// the model as it is). The stream goes on, updated,
// so a double click on a magic move's cable enters its editing and a press
// on empty canvas still reaches layer selection. While a transition is
// edited a press changes nothing here.

#include "editor/KesAction.h"

class KesAction_SelectEvent final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectEvent"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Hands on the updated stream.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
