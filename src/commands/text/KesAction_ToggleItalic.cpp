/*
 * Does for italic what KesAction_ToggleBold does for bold, step by step: the same trigger test
 * with its own command number, the same layer lookup and the same shared ending. A change to the
 * flow of one usually belongs in the other.
 */
#include "commands/text/KesAction_ToggleItalic.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "platform/core/KesAssert.h"

bool KesAction_ToggleItalic::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // An edited layer is enough; how many of its sublayers are selected is left to the navigator's
    // edit.
    return event && event->isCommand(KesCommand_ToggleItalic) && kes_edited_layer::deepestEditedLayerOf(context);
}

KesSystemEventStreamPtr KesAction_ToggleItalic::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                               KesActionDelegate &delegate)
{
    // Repeats the trigger's event test, since the execution is meant only for a stream that
    // canExecuteEventStream accepted.
    KES_ASSERT_TEXT(stream->currentEvent()->isCommand(KesCommand_ToggleItalic), "[eventStream.currentEvent isCommand: KesCommand_ToggleItalic withDataClass: nil]");
    const KesLayerNavigatorPtr editedLayerNavigator = kes_edited_layer::deepestEditedLayerOf(context);
    KES_ASSERT(editedLayerNavigator != nullptr, "Requires selected layers.");
    kes_edited_layer::finishEdit(delegate, editedLayerNavigator->toggleItalicFontOnSelectionInContext(*context), QStringLiteral("Toggle Italic"),
                                 QStringLiteral("toggle_italic"));
    return nullptr;
}
