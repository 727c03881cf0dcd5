#pragma once
// Command 227: the selected Symbol layers of the edited layer get their
// argument values reset.

#include "editor/KesAction.h"

class KesAction_ResetSymbolWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ResetSymbolWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
