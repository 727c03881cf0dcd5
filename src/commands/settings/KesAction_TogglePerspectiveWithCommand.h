#pragma once
// Switches 3D perspective of every selected scene to the state the menu
// asked for, as one undo step; the usage log is left alone.

#include "editor/KesAction.h"

class KesAction_TogglePerspectiveWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_TogglePerspectiveWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Nothing after it needs the stream once the scenes are switched.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
