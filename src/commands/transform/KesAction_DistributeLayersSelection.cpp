/*
 * Spreads the selected sublayers of the edited layer along one axis in answer to the distribute
 * command. It shares the kes_edited_layer helpers for the test, the lookup and the finish, and
 * takes both the axis and the flatness from the event.
 */
#include "commands/transform/KesAction_DistributeLayersSelection.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"

bool KesAction_DistributeLayersSelection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    return kes_edited_layer::isCommandOnEditedLayer(stream, context, KesCommand_Distribute, 1);
}

KesSystemEventStreamPtr KesAction_DistributeLayersSelection::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = kes_edited_layer::editedLayerOf(context);
    // A reference into the stream's current event, so the stream must not be advanced before its
    // last use below.
    const KesSystemEvent &event = *stream->currentEvent();
    // The integer is cast as it stands, so the sender's numbers have to match the values of
    // KesAxis.
    const auto axis = static_cast<KesAxis>(kes_edited_layer::integerDataOf(event));
    kes_edited_layer::finishEdit(delegate, edited->distributeSublayersAlong(axis, *context, kes_edited_layer::commandFlatnessOf(event)),
                                 QStringLiteral("Distribute Selected Layers"), QStringLiteral("distribute_selected_layers"));
    return nullptr;
}
