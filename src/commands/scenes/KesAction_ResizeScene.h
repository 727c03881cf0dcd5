#pragma once
// Dragging one of the resize handles of the selected scene: the handle
// snaps through the scene's resizing field and the size changes about the
// opposite side (about the centre with Option, both sides moving), never
// below 1 × 1; Shift keeps the starting aspect ratio. Every step starts from
// the frame the last step left. Run-loop type 3 while it runs; one undo
// step, "Resize Scene".

#include "editor/KesAction.h"

class KesAction_ResizeScene final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ResizeScene"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
