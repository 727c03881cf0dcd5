#pragma once
// Command 170 with a boolean switches perspective of the selected scenes on or
// off: "Toggle Perspective", no usage event.

#include "editor/KesAction.h"

class KesAction_TogglePerspectiveWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_TogglePerspectiveWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
