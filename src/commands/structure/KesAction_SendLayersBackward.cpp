/*
 * Recognises its command and leaves the rest to the shared reorder helper, which receives the
 * navigator method to apply along with the undo and usage names.
 */
#include "commands/structure/KesAction_SendLayersBackward.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "model/KesCommand.h"

bool KesAction_SendLayersBackward::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_edited_layer::isCommandEvent(stream, KesCommand_SendBackward);
}

KesSystemEventStreamPtr KesAction_SendLayersBackward::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                         KesActionDelegate &delegate)
{
    // The member pointer is what makes this a one-step move backward. A singular and a plural undo
    // name are both handed over.
    kes_edited_layer::reorderSelection(context, delegate, &KesLayerNavigator::sendSelectionBackward, QStringLiteral("Send Layer Backward"),
                                       QStringLiteral("Send Layers Backward"), QStringLiteral("send_layers_backwards"));
    return nullptr;
}
