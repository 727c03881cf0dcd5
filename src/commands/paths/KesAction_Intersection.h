#pragma once
// Command 31: two or more selected layers become their common part
// ("Create Layer Intersection").

#include "editor/KesAction.h"

class KesAction_Intersection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_Intersection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
