#pragma once
// Command 17 (Align): the edited layer's selected sublayers line up an edge
// or a centre with a common reference, the data's integer choosing which
// (1 left, 2 right, 3 top, 4 bottom, 5 horizontal centres, 6 vertical
// centres). The reference is the enclosing box of one layer, else the union
// of the selected layers' outlines. One undo step "Align Selected Layers",
// registered even when nothing moved.
// Runs only with at least one selected sublayer of an edited layer.

#include "editor/KesAction.h"

class KesAction_AlignLayersSelection final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AlignLayersSelection"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
