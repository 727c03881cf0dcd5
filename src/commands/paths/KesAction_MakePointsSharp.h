#pragma once
// Command 24: the selected points of the edited path lose their tangents
// ("Make Points Sharp").

#include "editor/KesAction.h"

class KesAction_MakePointsSharp final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MakePointsSharp"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
