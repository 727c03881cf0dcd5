#pragma once
// Command 33: the first of two or more selected layers minus the others
// ("Create Layer Difference").

#include "editor/KesAction.h"

class KesAction_Difference final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_Difference"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
