#pragma once
// Command 240 with a link: the window is asked to open it with the system
// (an open-URL request appended to the interfaces). Nothing else changes.

#include "editor/KesAction.h"

class KesAction_OpenURLWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_OpenURLWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
