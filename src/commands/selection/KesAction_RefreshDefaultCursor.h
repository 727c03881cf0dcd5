#pragma once
// Puts the current tool's cursor among the interfaces of every event: the
// zoom hint and the zoom cursor (zoom out while Option is held) for the Zoom
// tool, the tool's own cursor for the others. The walk goes on.

#include "editor/KesAction.h"

class KesAction_RefreshDefaultCursor final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_RefreshDefaultCursor"); }
    // Always.
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Answers the stream unchanged.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
