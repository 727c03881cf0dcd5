/*
 * Moves the selected layers forward when its command arrives. The work is delegated to
 * reorderSelection, which receives the navigator method to apply, two undo titles and the usage
 * event name. Both titles are the same here, so the undo text reads alike whichever is picked.
 */
#include "commands/structure/KesAction_BringLayersForward.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "model/KesCommand.h"

bool KesAction_BringLayersForward::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_edited_layer::isCommandEvent(stream, KesCommand_BringForward);
}

KesSystemEventStreamPtr KesAction_BringLayersForward::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                         KesActionDelegate &delegate)
{
    kes_edited_layer::reorderSelection(context, delegate, &KesLayerNavigator::bringSelectionForward, QStringLiteral("Bring Layers Forward"),
                                       QStringLiteral("Bring Layers Forward"), QStringLiteral("bring_layers_forward"));
    return nullptr;
}
