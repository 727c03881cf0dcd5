#pragma once
// Command 221 with no data: the selected layers of the edited scene move
// into a new symbol scene and a Symbol layer showing it takes their place.

#include "editor/KesAction.h"

class KesAction_ExtractSymbol final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ExtractSymbol"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
