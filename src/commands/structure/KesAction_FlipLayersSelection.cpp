/*
 * Checks that the command has a selection to work on, turns its integer into an axis and lets the
 * edited layer's navigator do the mirroring. The shared helper then finishes the edit under one
 * undo name.
 */
#include "commands/structure/KesAction_FlipLayersSelection.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"

bool KesAction_FlipLayersSelection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    // The 1 is the least number of selected sublayers: with none selected the command is not
    // taken.
    return kes_edited_layer::isCommandOnEditedLayer(stream, context, KesCommand_Flip, 1);
}

KesSystemEventStreamPtr KesAction_FlipLayersSelection::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                          KesActionDelegate &delegate)
{
    const KesSystemEvent &event = *stream->currentEvent();
    const KesLayerNavigatorPtr edited = kes_edited_layer::editedLayerOf(context);
    // The integer is cast as it comes, so the sender must supply a KesAxis value.
    const auto axis = static_cast<KesAxis>(kes_edited_layer::integerDataOf(event));
    kes_edited_layer::finishEdit(delegate, edited->flipSublayersAbout(axis, *context, kes_edited_layer::commandFlatnessOf(event)),
                                 QStringLiteral("Flip Selected Layers"), QStringLiteral("flip_selected_layers"));
    return nullptr;
}
