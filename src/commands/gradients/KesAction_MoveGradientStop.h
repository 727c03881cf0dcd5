#pragma once
// Dragging a colour stop along its gradient: the stop nearest the press is
// selected and moves to the pointer's location (clamped to 0…1, wrapped for
// an angular gradient, whose stops snap to the eight 45° directions while
// Shift is down). Every step re-inserts it into the gradient of the press,
// so the other stops keep their order and the selected index follows it.
// A press whose ray misses the layer's plane starts nothing and ends the
// walk; otherwise one "Edit Gradient" step and the updated stream.

#include "editor/KesAction.h"

class KesAction_MoveGradientStop final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MoveGradientStop"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
