#pragma once
// Dragging a segment of the edited path bends it: its two tangents change so
// that the curve's point under the press follows the pointer ("Edit Bezier
// Path"). A click records nothing.

#include "editor/KesAction.h"

class KesAction_BezierEditSegment final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierEditSegment"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
