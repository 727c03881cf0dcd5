/*
 * Differs from a plain backward step in the navigator method and the names it gives the shared
 * reorder helper; the helper carries out the edit.
 */
#include "commands/structure/KesAction_SendLayersToBack.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "model/KesCommand.h"

bool KesAction_SendLayersToBack::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    // The selection is not tested here, so the command is taken whatever is selected.
    return kes_edited_layer::isCommandEvent(stream, KesCommand_SendToBack);
}

KesSystemEventStreamPtr KesAction_SendLayersToBack::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                       KesActionDelegate &delegate)
{
    kes_edited_layer::reorderSelection(context, delegate, &KesLayerNavigator::sendSelectionToBack, QStringLiteral("Send Layer to Back"),
                                       QStringLiteral("Send Layers to Back"), QStringLiteral("send_layers_to_back"));
    return nullptr;
}
