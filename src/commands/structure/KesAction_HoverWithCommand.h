#pragma once
// Command 10 (Hover): the layer browser's pointer over a row highlights on
// the canvas the layer's outline, or the scene's outline in its selected or
// plain style. The data is a dictionary whose "navigator" is a layer or a
// scene navigator of the context's model; any other object highlights
// nothing. The model is not touched.

#include "editor/KesAction.h"

class KesAction_HoverWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_HoverWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
