#pragma once
// Command 20 (the menu's Move Anchor to Center): every selected layer of the
// edited layer gets its anchor at its centre, the content staying in place,
// as one undo step "Move Anchor to Center".

#include "editor/KesAction.h"

class KesAction_MoveAnchorToCenter final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MoveAnchorToCenter"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
