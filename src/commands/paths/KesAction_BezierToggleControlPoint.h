#pragma once
// A double click on a point of the path with the Select or Bezier tool turns
// a sharp point round and a round one sharp ("Toggle Bezier Control Point",
// no usage event).

#include "editor/KesAction.h"

class KesAction_BezierToggleControlPoint final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierToggleControlPoint"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
