/*
 * Rounds the selected points of the edited path on its command. The shared point operation
 * supplies the navigator, and the lambda returns what that navigator makes of its selection.
 */
#include "commands/paths/KesAction_MakePointsRound.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_MakePointsRound::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // A path in point editing is required, but the selection is not examined: the command is
    // accepted even when no point is selected.
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_MakePointsRound) && KesEditedPathNavigatorInContext(*context);
}

KesSystemEventStreamPtr KesAction_MakePointsRound::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // The lambda captures nothing, as the selection is part of the path the navigator holds.
    KesRunPathPointOperation(*context, delegate, [](const KesPathNavigator &N) { return N.makeSelectedPointsRound(); },
                             QStringLiteral("Make Points Round"), QStringLiteral("make_points_round"));
    return nullptr;
}
