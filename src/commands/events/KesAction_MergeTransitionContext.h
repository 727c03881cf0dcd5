#pragma once
// Command 62 with the transition container's context writes the edited
// transition back into the document model, read at the transition scene's
// time 0 whatever the container's playhead shows. The model becomes the
// undo base: the step of an edit made in the container is the version the
// container asks for after this merge, titled by its own command. No usage
// event.

#include "editor/KesAction.h"

class KesAction_MergeTransitionContext final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_MergeTransitionContext"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
};
