#pragma once
// Command 125 with {"scrollingKind": …} converts the edited layer's selected
// sublayers to that scrolling kind: "Toggle Scrolling", "toggle_scrolling".
// Without an edited layer nothing changes.

#include "editor/KesAction.h"

class KesAction_ToggleScrolling final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ToggleScrolling"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
