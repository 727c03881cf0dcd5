/*
 * Subtracts layers on its command: the predicate checks that enough sublayers are selected, and
 * execution passes the navigator's difference operation to the shared selection runner.
 */
#include "commands/paths/KesAction_Difference.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_Difference::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                 KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The minimum is 2, since a difference needs a layer to cut from and one to cut with; with one
    // selected the command is refused.
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_Difference) && KesDeepestEditedLayerHasSelectedSublayers(*context, 2);
}

KesSystemEventStreamPtr KesAction_Difference::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                 KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &current = *context;
    // The context goes to the navigator as well as to the runner, so both work on the same state.
    KesRunSelectedSublayersOperation(
        current, delegate, [&current](const KesLayerNavigator &N) { return N.differenceOnSelectionInContext(current); }, QStringLiteral("Create Layer Difference"),
        QStringLiteral("create_layer_difference"));
    return nullptr;
}
