#pragma once
// Command 23 makes every selected point of the path in point editing smooth
// (a corner without tangents gets them along its neighbours' line).
// "Make Points Round".

#include "editor/KesAction.h"

class KesAction_MakePointsRound final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MakePointsRound"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
