#pragma once
// With the Bezier tool, or with Option, a press beside the points of the
// path in point editing starts a new contour of one point there (a drag pulls
// out its tangents) and makes it the end being extended; the tool returns to
// Select. "Create New Contour in Bezier".

#include "editor/KesAction.h"

class KesAction_BezierAddContour final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierAddContour"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
