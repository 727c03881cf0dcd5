#pragma once
// Create Scene (command 5) with the frame of the new scene in its data (a
// boxed rectangle): the scene is added, selected and edited, and the view
// is asked to focus it. One undo step, "Create Scene".

#include "editor/KesAction.h"

class KesAction_CreateSceneWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_CreateSceneWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
