/*
 * Writes the text carried by a command event into the layer whose text is open on the canvas. The
 * trigger demands an open text edit, and the execution relies on it: settings and event are used
 * there without a null test. The layer comes from the entry in the settings, not from the
 * selection.
 */
#include "commands/text/KesAction_ChangeString.h"

#include "commands/text/KesTextEditingCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesEditedTextSettingsEntry.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesString.h"

bool KesAction_ChangeString::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_EditText &&
           kes_text_editing::isEditingText(context);
}

KesSystemEventStreamPtr KesAction_ChangeString::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                   KesActionDelegate &delegate)
{
    // Data that is no text gives null here and an empty string below, so the layer's text is then
    // emptied.
    const auto text = kes_cast<ns::String>(stream->currentEvent()->commandData());
    const KesLayerNavigatorPtr edited = KesEditedTextSettingsEntry::navigatorOfEntry(context->settings()->editedText().get());
    KES_ASSERT(edited != nullptr, "editedText != nil");
    const KesStringPtr value = KesString::stringWithValue(text ? text->text() : QString());
    // The dictionary names the one attribute to change. The edit answers the root object, hence
    // the cast to the whole model below.
    const ns::DictionaryPtr changes = ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("string")), value}});
    delegate.setModel(kes_cast<KesModel>(edited->changeAttributes(changes)));
    KesSendUsageEvent(QStringLiteral("change_layer_text_string"));
    return nullptr;
}
