#pragma once
// Command 54: the canvas text editor's whole string after each change
// becomes the edited text layer's "string". No undo step: ending the edit
// registers the typing as one.

#include "editor/KesAction.h"

class KesAction_ChangeString final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ChangeString"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
