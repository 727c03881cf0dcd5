#pragma once
// Command 28 opens the path at the one selected point, which a copy of it
// joins as the new end. "Duplicate Point And Open Path".

#include "editor/KesAction.h"

class KesAction_DuplicatePointAndOpenPath final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DuplicatePointAndOpenPath"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
