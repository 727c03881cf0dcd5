/*
 * Asks the edited layer's navigator for a model with the selected symbols reset, then sets it on
 * the delegate and registers the undo step directly, without the shared finishEdit helper.
 */
#include "commands/structure/KesAction_ResetSymbolWithCommand.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"

bool KesAction_ResetSymbolWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    // The 0 sets no minimum for the selection, unlike commands that need one or more selected
    // sublayers.
    return kes_edited_layer::isCommandOnEditedLayer(stream, context, KesCommand_ResetSymbol, 0);
}

KesSystemEventStreamPtr KesAction_ResetSymbolWithCommand::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                             KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = kes_edited_layer::editedLayerOf(context);
    delegate.setModel(kes_cast<KesModel>(edited->resetSymbolsOfSelectedSublayersInContext(*context)));
    delegate.registerUndoWithName(QStringLiteral("Reset symbol parameters"));
    return nullptr;
}
