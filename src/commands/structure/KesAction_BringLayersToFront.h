#pragma once
// Command 16 (Bring to Front): the edited layer's selected sublayers move
// together in front of all their siblings, keeping their relative order.
// The data is not read; without an edited scene nothing happens. One undo
// step titled by the number of layers selected before the change.

#include "editor/KesAction.h"

class KesAction_BringLayersToFront final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BringLayersToFront"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
