/*
 * Toggles bold on the selected text of the edited layer and ends through
 * kes_edited_layer::finishEdit. The execution looks the layer up again from the context the
 * trigger saw.
 */
#include "commands/text/KesAction_ToggleBold.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "platform/core/KesAssert.h"

bool KesAction_ToggleBold::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The selection is not counted, unlike in isCommandOnEditedLayer, so the command also runs
    // with nothing selected.
    return event && event->isCommand(KesCommand_ToggleBold) && kes_edited_layer::deepestEditedLayerOf(context);
}

KesSystemEventStreamPtr KesAction_ToggleBold::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                               KesActionDelegate &delegate)
{
    KES_ASSERT_TEXT(stream->currentEvent()->isCommand(KesCommand_ToggleBold), "[eventStream.currentEvent isCommand: KesCommand_ToggleBold withDataClass: nil]");
    const KesLayerNavigatorPtr editedLayerNavigator = kes_edited_layer::deepestEditedLayerOf(context);
    KES_ASSERT(editedLayerNavigator != nullptr, "Requires selected layers.");
    // The edit is an argument, so it has its result before finishEdit sets the model and registers
    // the undo step.
    kes_edited_layer::finishEdit(delegate, editedLayerNavigator->toggleBoldFontOnSelectionInContext(*context), QStringLiteral("Toggle Bold"),
                                 QStringLiteral("toggle_bold"));
    return nullptr;
}
