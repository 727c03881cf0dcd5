#pragma once
// Point editing of the edited path ends (command 22, or a click beside the
// path): contours of fewer than two points go, the layer stays selected.
// No undo step: the model becomes the undo base.

#include "editor/KesAction.h"

class KesAction_StopEditingLayerPath final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_StopEditingLayerPath"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
