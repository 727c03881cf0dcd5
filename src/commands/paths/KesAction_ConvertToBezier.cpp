/*
 * Converts the selected sublayers to bezier layers on its command, leaving the conversion to the
 * navigator and the running of it to the operation shared with the other selection commands.
 */
#include "commands/paths/KesAction_ConvertToBezier.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_ConvertToBezier::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                      KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The command number is compared before the selection is examined, so other commands stop
    // there. A single selected sublayer is enough.
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_ConvertToBezier) && KesDeepestEditedLayerHasSelectedSublayers(*context, 1);
}

KesSystemEventStreamPtr KesAction_ConvertToBezier::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // The lambda captures this reference, so it may run only while the caller's context is alive.
    const KesContext &current = *context;
    KesRunSelectedSublayersOperation(
        current, delegate, [&current](const KesLayerNavigator &N) { return N.convertSelectionToBezierInContext(current); }, QStringLiteral("Convert To Bezier"),
        QStringLiteral("convert_to_bezier"));
    return nullptr;
}
