#pragma once
// Dragging a point or tangent end of the path in point editing moves the
// point selection: the pointer snaps (guides unless Command, the limiting
// lines with Shift, the pixel grid switched by Control), and the opposite
// tangent of a dragged tangent end follows the symmetry intent, which
// Command breaks, Option makes symmetric and Control smooth, and which holds
// for the rest of the drag once chosen. A release without a drag leaves the
// pressed part alone selected (not with Shift). One undo step, "Move Bezier
// Control Point", also after a click.

#include "editor/KesAction.h"

class KesAction_BezierMoveControlPoint final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierMoveControlPoint"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
