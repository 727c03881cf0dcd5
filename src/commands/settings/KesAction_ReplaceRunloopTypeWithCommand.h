#pragma once
// Command 190 sets the run-loop type to its number. Settings only.

#include "editor/KesAction.h"

class KesAction_ReplaceRunloopTypeWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ReplaceRunloopTypeWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
