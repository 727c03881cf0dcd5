#pragma once
// Select All (command 9) while no scene is edited: every scene becomes
// selected (one alone is also edited), no event stays selected; the model
// becomes the undo base.

#include "editor/KesAction.h"

class KesAction_SelectAllScenes final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectAllScenes"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
