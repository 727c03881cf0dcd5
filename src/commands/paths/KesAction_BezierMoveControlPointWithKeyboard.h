#pragma once
// The arrow keys nudge the selected points and tangent ends of the bezier
// layer in point editing, as one undo step ("Move Bezier Control Point").

#include "editor/KesAction.h"

class KesAction_BezierMoveControlPointWithKeyboard final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierMoveControlPointWithKeyboard"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
