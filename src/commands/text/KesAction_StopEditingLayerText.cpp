#include "commands/text/KesAction_StopEditingLayerText.h"

#include "commands/text/KesTextEditingCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"

bool KesAction_StopEditingLayerText::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    // The rules in this order; the first that decides wins.
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !kes_text_editing::isEditingText(context)) return false;
    const std::uint64_t type = event->type();
    // The triple click selects all the text of the open editor.
    if (type == KesSystemEventType_PointerDown && event->pointerPressCount() == 3) return false;
    if (type == KesSystemEventType_Command) {
        if (event->command() == KesCommand_StopEditingText) return true;
        if (event->command() == KesCommand_EditText) return false;
    }
    if (type == KesSystemEventType_PointerMoved || type == KesSystemEventType_PointerExited || type == KesSystemEventType_PointerEntered) return false;
    if (type == KesSystemEventType_Command && event->command() == KesCommand_HoverWithCommand) return false;
    return true;
}

KesSystemEventStreamPtr KesAction_StopEditingLayerText::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    kes_text_editing::registerTextEdit(context, delegate, QStringLiteral("stop_editing_layer_text"));
    kes_text_editing::clearEditedText(context, delegate);
    const KesSystemEventPtr event = stream->currentEvent();
    if (event->type() == KesSystemEventType_Command && event->command() == KesCommand_StopEditingText) return nullptr;
    // The click elsewhere or the menu command that ended the edit is handled next.
    return stream;
}
