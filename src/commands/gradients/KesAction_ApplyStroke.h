#pragma once
// Command 51 from the inspector's stroke boxes: with an array of strokes, one
// per selected layer back to front, they replace the selected layers'
// strokes; without data the strokes lose their paint. While a path's points
// are edited the selection beside that path is meant. Continuous events only
// show the model; the closing one registers the step. Ends the walk.

#include "editor/KesAction.h"

class KesAction_ApplyStroke final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ApplyStroke"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
