#pragma once
// Command 102 with a number: the inspector's gradient editor selected another
// stop. The index is taken as given (not checked against the gradient); no
// undo step. Ends the walk.

#include "editor/KesAction.h"

class KesAction_ChangeSelectedGradientStop final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeSelectedGradientStop"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
