/*
 * Runs the shared playhead drag with this class as Hooks, so its own origin kind, handle list and
 * usage event take the place of the animation timeline's.
 */
#include "commands/timeline/KesAction_MovePlayheadInTransitionTimeline.h"

#include "navigators/KesTransitionModelMixer.h"

bool KesAction_MovePlayheadInTransitionTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return canExecuteEventStreamWithHooks<KesAction_MovePlayheadInTransitionTimeline>(stream);
}

KesSystemEventStreamPtr KesAction_MovePlayheadInTransitionTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                       KesActionDelegate &delegate)
{
    return executeEventStreamWithHooks<KesAction_MovePlayheadInTransitionTimeline>(stream, context, delegate);
}

// Hides the base version instead of overriding it; the shared loop reaches it through Hooks.
std::vector<KesObjectPtr> KesAction_MovePlayheadInTransitionTimeline::gizmosForModel(const KesModelPtr &model)
{
    return KesTransitionModelMixer::gizmosForTransitionModel(model);
}
