#pragma once
// Select all (command 9) while a bezier layer's content is edited selects
// every point of its path. No undo step: the model becomes the undo base.

#include "editor/KesAction.h"

class KesAction_SelectAllControlPoints final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectAllControlPoints"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
