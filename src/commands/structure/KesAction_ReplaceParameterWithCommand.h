#pragma once
// Command 232 {"old", "layerName", "attributeName", "parameterName"}:
// the edited scene's parameter is renamed or pointed at another attribute.

#include "editor/KesAction.h"

class KesAction_ReplaceParameterWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ReplaceParameterWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
