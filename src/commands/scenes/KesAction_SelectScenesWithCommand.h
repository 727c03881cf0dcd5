#pragma once
// Select Scenes (command 6) with a set of scenes in its data, in the order
// of the model's scene list: those become the selection (one alone also
// edited). No undo step: the model becomes the undo base.

#include "editor/KesAction.h"

class KesAction_SelectScenesWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectScenesWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
