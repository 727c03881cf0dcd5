/*
 * Lines up the selected sublayers of the edited layer in answer to the align command. The shared
 * kes_edited_layer helpers test the event, find the layer and finish the edit; the layer's
 * navigator computes the new model from the command's integer.
 */
#include "commands/transform/KesAction_AlignLayersSelection.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"

bool KesAction_AlignLayersSelection::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    // The 1 is the least number of selected sublayers. Execution relies on this test having
    // passed: it uses the edited layer without checking it for null.
    return kes_edited_layer::isCommandOnEditedLayer(stream, context, KesCommand_Align, 1);
}

KesSystemEventStreamPtr KesAction_AlignLayersSelection::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = kes_edited_layer::editedLayerOf(context);
    const long alignment = kes_edited_layer::integerDataOf(*stream->currentEvent());
    kes_edited_layer::finishEdit(delegate, edited->alignSublayersTo(alignment, *context, 1.0), QStringLiteral("Align Selected Layers"),
                                 QStringLiteral("align_selected_layers"));
    return nullptr;
}
