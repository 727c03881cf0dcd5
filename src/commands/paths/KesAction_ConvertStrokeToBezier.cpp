/*
 * Runs the stroke conversion on the selected sublayers when its command arrives; the navigator
 * does the geometry, and the shared operation gets it as a lambda along with the names.
 */
#include "commands/paths/KesAction_ConvertStrokeToBezier.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_ConvertStrokeToBezier::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                            KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The null tests come first because the later calls dereference event and context. One
    // selected sublayer is enough.
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_ConvertStrokeToBezier) && KesDeepestEditedLayerHasSelectedSublayers(*context, 1);
}

KesSystemEventStreamPtr KesAction_ConvertStrokeToBezier::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                            KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &current = *context;
    KesRunSelectedSublayersOperation(
        current, delegate, [&current](const KesLayerNavigator &N) { return N.convertSelectionStrokeToBezierInContext(current); }, QStringLiteral("Convert To Bezier"),
        QStringLiteral("convert_to_bezier"));
    return nullptr;
}
