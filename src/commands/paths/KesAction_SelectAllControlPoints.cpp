/*
 * Answers the select-all command with the points of a path instead of layers, as long as the
 * deepest edited layer is a bezier layer whose content is edited. The test and the run each look
 * that layer up from the context's model, so no state passes between them.
 */
#include "commands/paths/KesAction_SelectAllControlPoints.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_SelectAllControlPoints::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !KesIsCommandEventNumbered(*event, KesCommand_SelectAll)) return false;
    const KesLayerNavigatorPtr edited = KesDeepestEditedLayerInContext(*context);
    // The bezier test matters because another kind of layer can be the deepest edited one; the
    // command is then refused here.
    return edited && edited->layer()->isContentEdited() && edited->layer()->kind() == KesLayerKind_Bezier;
}

KesSystemEventStreamPtr KesAction_SelectAllControlPoints::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                             KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // The empty title makes KesRunPathPointOperation set the undo base instead of registering a
    // step.
    KesRunPathPointOperation(*context, delegate, [](const KesPathNavigator &N) { return N.selectAll(); }, QString(),
                             QStringLiteral("select_all_control_points"));
    return nullptr;
}
