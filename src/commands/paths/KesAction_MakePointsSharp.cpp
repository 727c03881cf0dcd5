/*
 * Makes the selected points of the edited path sharp on its command; it is the counterpart of
 * KesAction_MakePointsRound and goes through the same point operation.
 */
#include "commands/paths/KesAction_MakePointsSharp.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_MakePointsSharp::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                      KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The tests run from left to right, so the edited path is looked up only for this command's
    // number. Whether a point is selected is not tested.
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_MakePointsSharp) && KesEditedPathNavigatorInContext(*context);
}

KesSystemEventStreamPtr KesAction_MakePointsSharp::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // The navigator passed in is const: the change comes back as the lambda's result.
    KesRunPathPointOperation(*context, delegate, [](const KesPathNavigator &N) { return N.makeSelectedPointsSharp(); }, QStringLiteral("Make Points Sharp"),
                             QStringLiteral("make_points_sharp"));
    return nullptr;
}
