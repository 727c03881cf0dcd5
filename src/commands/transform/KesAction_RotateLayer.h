#pragma once
// Turning the selection about its pivot, by the rotate handle or, with
// Command held, by a resize corner: one selected layer about its anchor point
// (its rotation about z changes), the selected sublayers of an edited parent
// about the centre of their common bounds at the press. The angle follows the
// pointer continuously over several turns; Shift holds it to multiples of 45°
// through the rotation field's limiting magnets. A single layer turned by a
// corner first has its anchor moved to its centre (without moving it) unless
// its position is animated, keyframes are being recorded or the inspector's
// Transform section is open; a click without a drag undoes that again. One
// undo step, "Rotate Layer".

#include "editor/KesAction.h"

class KesAction_RotateLayer final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_RotateLayer"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Nil when the press does not meet the layer's plane.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The angle equal to the new one modulo 360 nearest to the old one (degrees).
    static double infiniteAngleForOldAngle(double oldAngle, double newAngle);
};
