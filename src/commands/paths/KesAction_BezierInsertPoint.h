#pragma once
// An Option-click or a plain double click on a segment of the edited path
// splits it there, the shape kept ("Insert Point into Bezier Path"). After
// an Option-click the stream goes on against the new path.

#include "editor/KesAction.h"

class KesAction_BezierInsertPoint final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_BezierInsertPoint"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
