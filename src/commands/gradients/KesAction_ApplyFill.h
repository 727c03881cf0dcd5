#pragma once
// Command 50 from the inspector's fill box: with an array of fills, one per
// target in order, they replace the targets' fills; without data the fills
// go. The targets are the edited layer's selection (beside a path whose
// points are edited), or with nothing selected there the backgrounds of the
// selected scenes. Continuous events only show the model. Ends the walk.

#include "editor/KesAction.h"

class KesAction_ApplyFill final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ApplyFill"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
