/*
 * Opens the canvas text editor on a text layer, or asks the open one to select everything,
 * depending on the press count. The double click stores the layer's entry in the settings, where
 * KesAction_ChangeString later finds it; the triple click leaves the settings alone and appends a
 * request to the interfaces. The model is not touched, so there is no undo step.
 */
#include "commands/text/KesAction_StartEditingLayerText.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "commands/text/KesTextEditingCommand.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesEditedTextSettingsEntry.h"

bool KesAction_StartEditingLayerText::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings()) return false;
    // Only the scene canvas counts here, while KesAction_StartEditingLayer also accepts the
    // transition editor.
    if (!event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    if (event->type() != KesSystemEventType_PointerDown) return false;
    if (event->pointerPressCount() != 2 && event->pointerPressCount() != 3) return false;
    if (context->settings()->tool() != KesTool_Select) return false;
    // The execution repeats this lookup for a double click and relies on the target being found.
    const KesLayerNavigatorPtr target = kes_text_editing::directSublayerUnderPointer(*event, context);
    return target && target->layer()->kind() == KesLayerKind_Text;
}

KesSystemEventStreamPtr KesAction_StartEditingLayerText::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                            KesActionDelegate &delegate)
{
    const KesSystemEventPtr event = stream->currentEvent();
    if (event->pointerPressCount() == 2) {
        const KesLayerNavigatorPtr target = kes_text_editing::directSublayerUnderPointer(*event, context);
        // The entry identifies the layer for later commands:
        // KesEditedTextSettingsEntry::navigatorOfEntry turns it back into a navigator for each
        // change of the text.
        delegate.setSettings(context->settings()->replacingEditedText(KesEditedTextSettingsEntry::entryWithNavigator(target)));
    } else {
        // The double click of the same gesture opened the editor already.
        kes_edited_layer::appendInterface(context, delegate, KesInterface_SelectAllInTextEditor::interface());
    }
    // The answered event is not needed; the call is there to take the stream on to the release, so
    // that the actions after this one do not start from the same press.
    stream->nextEventMatchingMask(KesSystemEventType_PointerUp);
    KesSendUsageEvent(QStringLiteral("start_editing_layer_text"));
    return delegate.updatedEventStream(stream);
}
