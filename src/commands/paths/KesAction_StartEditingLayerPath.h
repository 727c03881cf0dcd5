#pragma once
// Point editing of a bezier layer begins: a double click with the Select tool
// on a bezier layer directly inside the edited layer, or command 21 for the
// first selected layer. The path becomes edited, with every layer above it
// editing the way down to it; entering point editing is no undo step (the
// model becomes the undo base). A command 21 with nothing to edit only logs.

#include "editor/KesAction.h"

class KesAction_StartEditingLayerPath final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_StartEditingLayerPath"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
