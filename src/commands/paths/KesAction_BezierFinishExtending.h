#pragma once
// A press with the Select tool on the finish marker of the path being drawn
// stops extending it; the press and its release belong to this command. No
// undo step: the model becomes the undo base.

#include "editor/KesAction.h"

class KesAction_BezierFinishExtending final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierFinishExtending"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
