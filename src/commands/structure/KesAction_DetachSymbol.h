#pragma once
// Command 222 (Detach From Symbol): every selected Symbol instance of the
// edited layer becomes an ordinary layer holding its scene's content; other
// selected layers stay as they are. "Detach From Symbol", "detach_from_symbol".

#include "editor/KesAction.h"

class KesAction_DetachSymbol final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DetachSymbol"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
