#pragma once
// Command 120 with a number opens that inspector section (a bit of the
// disclosed sections). Settings only; usage event "disclose_section".

#include "editor/KesAction.h"

class KesAction_DiscloseSection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DiscloseSection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
