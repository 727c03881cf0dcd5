/*
 * Replaces the selected layers by their intersection on its command, with the same division of
 * work as the other selection commands: a check here, the geometry in the navigator.
 */
#include "commands/paths/KesAction_Intersection.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_Intersection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                   KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // With fewer than 2 selected sublayers there is nothing to intersect and the command is
    // refused; the conversions to bezier ask for only 1.
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_Intersection) && KesDeepestEditedLayerHasSelectedSublayers(*context, 2);
}

KesSystemEventStreamPtr KesAction_Intersection::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                   KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // Captured by reference in the lambda below, which therefore must not outlive this context.
    const KesContext &current = *context;
    KesRunSelectedSublayersOperation(
        current, delegate, [&current](const KesLayerNavigator &N) { return N.intersectionOnSelectionInContext(current); }, QStringLiteral("Create Layer Intersection"),
        QStringLiteral("create_layer_intersection"));
    return nullptr;
}
