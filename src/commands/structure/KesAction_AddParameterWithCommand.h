#pragma once
// Command 230 {"layerName", "attributeName"}: the edited scene exposes
// that layer attribute as a parameter named with the attribute's display
// name, and the inspector's parameters section is opened to show it.

#include "editor/KesAction.h"

class KesAction_AddParameterWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AddParameterWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
