#pragma once
// Dragging a layer's anchor marker: the pivot moves with the pointer (snapped
// through the anchor field) while the layer's content stays where it is on
// the canvas. Every step starts again from the model at the press. One undo
// step, "Move %@ Anchor", asked for also after a click without movement (the
// processor adds no version for an unchanged model).

#include "editor/KesAction.h"

class KesAction_MoveLayerAnchor final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MoveLayerAnchor"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
