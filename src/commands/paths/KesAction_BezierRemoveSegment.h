#pragma once
// Command 35 with [contour, point]: the segment starting at that point goes
// ("Remove Bezier Segment").

#include "editor/KesAction.h"

class KesAction_BezierRemoveSegment final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierRemoveSegment"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
