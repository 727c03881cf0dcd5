/*
 * Joins the selected sublayers of the deepest edited layer into one. The test demands the command
 * and a large enough selection; the run passes the navigator's union to
 * KesRunSelectedSublayersOperation, which installs the model and registers the undo step.
 */
#include "commands/paths/KesAction_Union.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_Union::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                            KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // A union needs two operands: with one layer selected, 1 >= 2 fails and the command is
    // refused.
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_Union) && KesDeepestEditedLayerHasSelectedSublayers(*context, 2);
}

KesSystemEventStreamPtr KesAction_Union::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                            KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &current = *context;
    // Capturing the context by reference is fine because the helper calls the operation before it
    // returns.
    KesRunSelectedSublayersOperation(
        current, delegate, [&current](const KesLayerNavigator &N) { return N.unionOnSelectionInContext(current); }, QStringLiteral("Create Layer Union"),
        QStringLiteral("create_layer_union"));
    return nullptr;
}
