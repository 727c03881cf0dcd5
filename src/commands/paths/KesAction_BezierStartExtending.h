#pragma once
// A click on the start-extending button of the edited path's open end makes
// that end the one new points are appended to. No undo step: the model
// becomes the undo base; the click's release is consumed with it.

#include "editor/KesAction.h"

class KesAction_BezierStartExtending final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierStartExtending"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
