#pragma once
// Content dragged over the canvas from another application: each drag-over
// event shows what a drop there would do. A movie of a format that does not
// play is refused with the reason at the pointer; with Command over a layer
// that takes the image or video, its outline and the replace feedback; over
// a scene that takes the content, the snapping guides, the scene's outline
// and the create feedback; elsewhere the create feedback when the document
// takes it; else nothing.

#include "editor/KesAction.h"

class KesAction_HoverDragged final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_HoverDragged"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
