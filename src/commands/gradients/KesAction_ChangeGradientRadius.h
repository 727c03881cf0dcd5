#pragma once
// Dragging a radial gradient's radius circle or knob: the radius follows the
// circle point grabbed at the press (not the pointer itself), measured from
// the centre over the larger side of the shape bounds. A press on the knob
// that carries the last stop selects it. No snapping, no modifiers; a step
// whose ray misses the layer's plane is skipped. One "Edit Gradient" step
// and the updated stream.

#include "editor/KesAction.h"

class KesAction_ChangeGradientRadius final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeGradientRadius"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
