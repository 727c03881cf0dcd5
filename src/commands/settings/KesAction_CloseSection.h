#pragma once
// Command 121 with a number closes that inspector section (a bit of the
// disclosed sections). Settings only; usage event "close_section".

#include "editor/KesAction.h"

class KesAction_CloseSection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_CloseSection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
