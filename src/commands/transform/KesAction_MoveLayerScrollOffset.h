#pragma once
// Dragging the knob of a Scroll layer's scroll bar: the pointer's movement
// on the layer's plane, scaled by content over layer size (so the knob
// crossing the whole track crosses the whole content), changes the scroll
// offset along the bar's axis only, clamped to the content's range (whole
// pages on a paging layer). Every step starts from the model at the press.
// One undo step, "Move Scroll Offset".

#include "editor/KesAction.h"

class KesAction_MoveLayerScrollOffset final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MoveLayerScrollOffset"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
