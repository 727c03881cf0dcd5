#pragma once
// Command 231 with a parameter: the edited scene no longer exposes it.

#include "editor/KesAction.h"

class KesAction_DeleteParameterWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DeleteParameterWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
