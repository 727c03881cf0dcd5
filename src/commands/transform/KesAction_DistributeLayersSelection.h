#pragma once
// Command 18 (Distribute): the edited layer's selected sublayers get equal
// gaps along the data's axis (1 x, 2 y), keeping their order along it, their
// sizes and the outer two in place. Outlines are measured at the flatness of
// the event's transformer (by their chords without one). One undo step
// "Distribute Selected Layers", registered even when nothing moved.
// Runs only with at least one selected sublayer of an edited layer.

#include "editor/KesAction.h"

class KesAction_DistributeLayersSelection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_DistributeLayersSelection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
