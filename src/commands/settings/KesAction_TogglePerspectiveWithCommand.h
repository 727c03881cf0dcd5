#pragma once
// Turns the selected scenes' perspective on or off, by the boolean the
// command carries; one undo step, and nothing recorded for usage.

#include "editor/KesAction.h"

class KesAction_TogglePerspectiveWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_TogglePerspectiveWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
