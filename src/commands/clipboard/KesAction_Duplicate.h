#pragma once
// Command 119 (Duplicate), not in the transition editor: copies of the
// active selection (scenes, else layers, else path points) in place, layers
// and points 10 further on each axis unless Shift is held. One undo step
// named after the copies ("Duplicate “%@”", "Duplicate %tu Scenes",
// "Duplicate %tu Layers", "Duplicate Path Points"); nothing to copy beeps.

#include "editor/KesAction.h"
#include "platform/geometry/CGGeometry.h"

class KesAction_Duplicate final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_Duplicate"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    static void duplicateSelectedScenesInContext(const KesContext &context, cg::Rect visibleRect, KesActionDelegate &delegate);
    // Copies that land where no selected scene is in view are brought into view.
    static void duplicateSelectedLayersInContext(const KesContext &context, cg::Rect visibleRect, KesActionDelegate &delegate);
    static void duplicatePathPointsInContext(const KesContext &context, cg::Rect visibleRect, KesActionDelegate &delegate);
};
