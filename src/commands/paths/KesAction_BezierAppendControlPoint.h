#pragma once
// Drawing the path being extended point by point: a press adds a sharp point
// at the snapped pointer as the new end, a drag after it pulls out symmetric
// tangents (direction-locked while Shift is held), and a press on an end
// point connects to it. Closing the contour being drawn shows the layer's
// fill; joining another contour leaves the fill alone. One undo step each:
// "Add Bezier Control Point" or "Connect Control Point".

#include "editor/KesAction.h"

class KesAction_BezierAppendControlPoint final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierAppendControlPoint"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
