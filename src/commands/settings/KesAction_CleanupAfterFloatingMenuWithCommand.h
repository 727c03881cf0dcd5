#pragma once
// Command 142, the add-event floating menus' close event: the event connection
// being drawn is forgotten. Settings only.

#include "editor/KesAction.h"

class KesAction_CleanupAfterFloatingMenuWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_CleanupAfterFloatingMenuWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
