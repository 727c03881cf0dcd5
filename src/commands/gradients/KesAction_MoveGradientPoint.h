#pragma once
// Dragging a gradient's start, end or centre point handle: the point follows
// the pointer, snapped to the layer's magnets (not while Command is down),
// and is stored relative to the paint's shape bounds, outside 0…1 when it
// leaves them. A press on a point that carries a stop selects that stop.
// One undo step "Edit Gradient" at the release; answers the updated stream,
// so a press on a gradient handle never selects or moves layers.

#include "editor/KesAction.h"
#include "handles/KesGizmo_GradientPoint.h"

class KesAction_MoveGradientPoint final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MoveGradientPoint"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // The stop lying on the handle's point, if any, becomes the selected stop.
    static void updateSelectedGradientStopForGizmo(const KesGizmo_GradientPoint &gizmo, const KesContext &context, KesActionDelegate &delegate);
};
