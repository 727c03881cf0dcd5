#pragma once
// Command 103 with a canvas position (the contextual menu's "Add Color"):
// a stop where the position meets the axis of the gradient that the open
// Fill or Stroke popover edits, on the first selected layer of the edited
// layer. No selected layer, no gradient paint or no finite location: nothing
// changes. Ends the walk.

#include "editor/KesAction.h"

class KesAction_AddGradientStopAtPosition final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AddGradientStopAtPosition"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
