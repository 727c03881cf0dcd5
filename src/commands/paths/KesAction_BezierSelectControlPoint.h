#pragma once
// Selecting the points of the path in point editing with the Select or
// Bezier tool: a click on a point or tangent end selects it (Shift flips
// it; a click on a selected part keeps a multiple selection for the drag
// that follows), a triple click selects every point and ends the walk. A
// press beside the path clears the point selection (Shift keeps it); a
// release there ends point editing, a drag selects the points inside the
// rectangle (with Shift flipped against the selection at the press).
// Selecting is no undo step: the model becomes the undo base. The stream is
// handed on re-hit-tested, so the point move further on drags the new
// selection in the same press.

#include "editor/KesAction.h"

class KesAction_BezierSelectControlPoint final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierSelectControlPoint"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
