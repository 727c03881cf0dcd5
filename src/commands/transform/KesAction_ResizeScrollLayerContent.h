#pragma once
// Dragging a corner or edge of a Scroll layer's content area: the pointer is
// cast onto the layer's plane and the content changes by the offset from
// the press along the handle's axes (an edge acts on one axis only). Every
// step starts from the model at the press, so returning to the press point
// restores it; nothing snaps. A press that does not meet the layer's plane
// does nothing. One undo step, "Resize Scroll Content".

#include "editor/KesAction.h"

class KesAction_ResizeScrollLayerContent final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ResizeScrollLayerContent"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
