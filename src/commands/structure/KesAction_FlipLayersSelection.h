#pragma once
// Command 19 (Flip): the edited layer's selected sublayers are mirrored
// about the axis through the centre of the selection, the data's integer
// naming the axis of symmetry (1: about x, top to bottom; 2: about y, left to
// right). Runs only with a selected sublayer; one undo step.

#include "editor/KesAction.h"

class KesAction_FlipLayersSelection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_FlipLayersSelection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
