#include "commands/paths/KesAction_DuplicatePointAndOpenPath.h"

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
bool KesAction_DuplicatePointAndOpenPath::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && context && KesIsCommandEventNumbered(*event, KesCommand_DuplicatePointAndOpenPath);
}

KesSystemEventStreamPtr KesAction_DuplicatePointAndOpenPath::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                          KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // Without a bezier layer to edit nothing changes and nothing is recorded.
    KesRunPathPointOperation(*context, delegate, [](const KesPathNavigator &N) { return N.duplicateSelectedPointAndOpenPath(); }, QStringLiteral("Duplicate Point And Open Path"),
                             QStringLiteral("duplicate_point_and_open_path"));
    return nullptr;
}
