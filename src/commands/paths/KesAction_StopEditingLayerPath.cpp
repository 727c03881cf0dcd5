/*
 * Leaves point editing through the path navigator's stopEditing(), whose result becomes both the
 * current model and the undo base. The run does not read its event stream; it depends only on the
 * context holding a path in point editing.
 */
#include "commands/paths/KesAction_StopEditingLayerPath.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "platform/core/KesAssert.h"

bool KesAction_StopEditingLayerPath::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The same lookup is repeated in executeEventStream, so a command accepted here meets the
    // assertion there as long as the context is unchanged.
    return event && context && event->isCommand(KesCommand_StopEditingPath) && KesEditedPathNavigatorInContext(*context);
}

KesSystemEventStreamPtr KesAction_StopEditingLayerPath::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesPathNavigatorPtr path = KesEditedPathNavigatorInContext(*context);
    // Precondition for every caller, since path is dereferenced right after.
    KES_ASSERT(path != nullptr, "Requires a path in point editing");
    delegate.setModel(kes_cast<KesModel>(path->stopEditing()));
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("stop_editing_layer_path"));
    return nullptr;
}
