#pragma once
// Command 110 (Lock): the data's "navigator", a layer of the context's
// model, gets the lock state of "isLocked". Locking a locked layer leaves the
// model as it is, so the step adds no version.

#include "editor/KesAction.h"

class KesAction_ChangeLayerIsLocked final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeLayerIsLocked"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
