#pragma once
// Command 141 with a ready list of menu items (the inspector's add-event
// button sends it): the list is shown as a floating menu at the mouse.
// Nothing else changes.

#include "editor/KesAction.h"

class KesAction_ShowMenu final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ShowMenu"); }
    // Any event carrying command number 141.
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
