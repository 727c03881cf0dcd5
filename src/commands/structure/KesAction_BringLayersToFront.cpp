/*
 * Brings the selected layers to the front when its command arrives, by passing the matching
 * navigator method to reorderSelection. The singular title comes before the plural one; both are
 * plain strings, so swapping them would compile and only show up in the undo text.
 */
#include "commands/structure/KesAction_BringLayersToFront.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "model/KesCommand.h"

bool KesAction_BringLayersToFront::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return kes_edited_layer::isCommandEvent(stream, KesCommand_BringToFront);
}

KesSystemEventStreamPtr KesAction_BringLayersToFront::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                         KesActionDelegate &delegate)
{
    kes_edited_layer::reorderSelection(context, delegate, &KesLayerNavigator::bringSelectionToFront, QStringLiteral("Bring Layer to Front"),
                                       QStringLiteral("Bring Layers to Front"), QStringLiteral("bring_layers_to_front"));
    return nullptr;
}
