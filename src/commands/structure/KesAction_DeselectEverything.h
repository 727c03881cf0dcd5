#pragma once
// Command 8 (Deselect Everything): no scene stays selected, except in the
// transition editor, which always shows a scene: there the first scene is
// selected and edited with its layer selection cleared. No undo step: the
// model becomes the undo base.

#include "editor/KesAction.h"

class KesAction_DeselectEverything final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DeselectEverything"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
