#pragma once
// Dragging a resize handle: a corner or edge of one selected layer, or of the
// common bounds of several selected sublayers of one edited parent. Every
// step rebuilds the model from the model at the press: the pointer (plus the
// grab offset) snaps through the magnetic field, is cast onto the layer's
// plane, and the difference from the start changes the size about the
// opposite edge or corner (about the centre with Option). Shift, or a layer
// that demands it, keeps the aspect ratio; a single Group always does, never
// snaps and is scaled about its own origin. One undo step, "Resize %@".

#include "editor/KesAction.h"
#include "foundation/KesGeometry2D.h"

class KesAction_ResizeLayer final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ResizeLayer"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Nil when the press does not meet the layer's plane.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // With b = (component + 1) × 0.5 − anchor: 0 where b is 0, else 1 / b.
    static double differenceMultiplierForResizingAnchor(double anchor, double draggedRectPointComponent);
    // The size with the aspect ratio, driven by the width for a Left or Right
    // edge and by the height otherwise; the driving side at least 0.1.
    static KesSize2D recalculateSize(KesSize2D size, double aspectRatio, KesRectPoint draggedRectPoint);
};
