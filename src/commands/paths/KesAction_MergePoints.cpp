/*
 * Merges the selected points once its command arrives while a path is in point editing.
 * canExecuteEventStream only tests; executeEventStream hands the navigator's merge to
 * KesRunPathPointOperation, which looks the path up anew in the context's model, installs the
 * resulting model and registers the undo step.
 */
#include "commands/paths/KesAction_MergePoints.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_MergePoints::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                  KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The number alone does not decide: with no path in point editing the navigator is null and
    // the command is refused.
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_MergePoints) && KesEditedPathNavigatorInContext(*context);
}

KesSystemEventStreamPtr KesAction_MergePoints::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    KesRunPathPointOperation(*context, delegate, [](const KesPathNavigator &N) { return N.mergeSelectedPoints(); }, QStringLiteral("Merge Bezier Control Points"),
                             QStringLiteral("merge_points"));
    return nullptr;
}
