#pragma once
// Command 104: the stops of the gradient that the open Fill or Stroke popover
// edits swap ends, on the first selected layer of the edited layer, else on
// the edited layer itself. A colour or image paint has nothing to reverse.
// Ends the walk.

#include "editor/KesAction.h"

class KesAction_ReverseGradient final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ReverseGradient"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
