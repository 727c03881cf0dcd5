#pragma once
// Command 101 {"popover", "argumentName"}: the inspector's popover editor
// shown (none without "popover"; the argument popover names its argument).
// A settings change only, no undo step.

#include "editor/KesAction.h"

class KesAction_ChangeVisiblePopover final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeVisiblePopover"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
