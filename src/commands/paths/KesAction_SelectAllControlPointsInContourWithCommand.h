#pragma once
// Command 34 selects every point of the contour its number names and
// deselects all others; no undo step (the model becomes the undo base).

#include "editor/KesAction.h"

class KesAction_SelectAllControlPointsInContourWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_SelectAllControlPointsInContourWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
