#pragma once
// Showing the version the repository focused (undo, redo, a branch switch, a
// remote change, opening a file): command 150 carries the version's model,
// which becomes the working model and the undo base, so showing a version is
// no undo step and the next edit is measured against it.

#include "editor/KesAction.h"

class KesAction_RepositoryFocusWithCommand final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_RepositoryFocusWithCommand"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
