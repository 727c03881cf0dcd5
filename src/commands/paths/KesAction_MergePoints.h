#pragma once
// Command 26: the selected points of the edited path become one
// ("Merge Bezier Control Points").

#include "editor/KesAction.h"

class KesAction_MergePoints final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MergePoints"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
