#pragma once
// Command 30 (Project to Plane): every selected sublayer of the edited layer
// but the front-most becomes a bezier layer in the front-most one's plane.
// Offered only for two or more selected layers; one undo step.

#include "editor/KesAction.h"

class KesAction_ProjectToPlane final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ProjectToPlane"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
