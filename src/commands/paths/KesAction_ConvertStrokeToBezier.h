#pragma once
// Command 42: every selected layer with a visible stroke becomes a bezier
// layer filled in the shape of its stroke ("Convert To Bezier").

#include "editor/KesAction.h"

class KesAction_ConvertStrokeToBezier final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ConvertStrokeToBezier"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
