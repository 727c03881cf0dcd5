#pragma once
// Command 41: the selected shapes and texts of the edited layer become
// bezier layers ("Convert To Bezier").

#include "editor/KesAction.h"

class KesAction_ConvertToBezier final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ConvertToBezier"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
