#pragma once
// Command 27 removes the one selected point and opens the path there (an
// open contour splits in two). "Remove Point And Open Path".

#include "editor/KesAction.h"

class KesAction_RemovePointAndOpenPath final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_RemovePointAndOpenPath"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
