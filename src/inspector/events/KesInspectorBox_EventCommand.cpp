/*
 * Takes the command name and icon that the card shows from the event's cause, and sends an edited
 * name out with its event as an update command, without touching the cause here.
 */
#include "inspector/events/KesInspectorBox_EventCommand.h"

#include "artwork/KesArtSheetEditorGlyphs.h"
#include "interaction/KesCauseMessage.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

const KesCauseCommand &KesInspectorBox_EventCommand::cause() const
{
    // Without an event the pointer stays null, so the assertion covers a missing event as well as
    // another cause class.
    const auto *cause = event() ? dynamic_cast<const KesCauseCommand *>(event()->cause().get()) : nullptr;
    KES_ASSERT_TEXT(cause != nullptr, "[self.event.cause isKindOfClass: KesCauseCommand.class]", "");
    return *cause;
}

std::optional<QString> KesInspectorBox_EventCommand::causeName() const { return cause().command(); }

std::shared_ptr<const KesArtImage> KesInspectorBox_EventCommand::causeIcon() const { return KesArtSheetEditorGlyphs::imageOfCommand(); }

void KesInspectorBox_EventCommand::sendCauseName(const QString &name)
{
    send(KesCommand_UpdateCommandCause, ns::Dictionary::dictionaryWithPairs({{ns::str("event"), event()}, {ns::str("command"), ns::str(name)}}));
}
