#pragma once
// Command 32: two or more selected layers become one bezier layer
// ("Create Layer Union").

#include "editor/KesAction.h"

class KesAction_Union final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_Union"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
