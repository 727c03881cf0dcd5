#pragma once
// Drawing a new scene with the Scene tool: the press point snaps through the
// creation field; a click makes a scene of the model's size for new scenes
// centred on it (320 × 568 in a document without scenes, the size of a new
// document's first scene), a drag spans the frame from the press to the
// snapped pointer, each side at least 1. The new scene is selected and
// edited and the tool returns to Select. One undo step, "Create Scene".

#include "editor/KesAction.h"
#include "platform/geometry/CGGeometry.h"

class KesAction_CreateScene final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_CreateScene"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The size a click gives a scene when the model has none to take it from.
    static cg::Size defaultSceneSize() { return cg::Size(320, 568); }
};
