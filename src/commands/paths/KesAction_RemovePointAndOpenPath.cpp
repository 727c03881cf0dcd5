#include "commands/paths/KesAction_RemovePointAndOpenPath.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

// The menu sends it only for a path in point editing: the number alone decides.
bool KesAction_RemovePointAndOpenPath::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_RemovePointAndOpenPath);
}

KesSystemEventStreamPtr KesAction_RemovePointAndOpenPath::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                          KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // Without a bezier layer to edit nothing changes and nothing is recorded.
    KesRunPathPointOperation(*context, delegate, [](const KesPathNavigator &N) { return N.removeSelectedPointAndOpenPath(); }, QStringLiteral("Remove Point And Open Path"),
                             QStringLiteral("remove_point_and_open_path"));
    return nullptr;
}
