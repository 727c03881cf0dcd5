/*
 * Supplies the named-cause card with the name and icon of a notification cause, and sends an
 * edited name, together with its event, as a command.
 */
#include "inspector/events/KesInspectorBox_EventNotification.h"

#include "artwork/KesArtSheetEditorGlyphs.h"
#include "interaction/KesCauseMessage.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

const KesCauseNotification &KesInspectorBox_EventNotification::cause() const
{
    // With no event the pointer is null as well, so the assertion below catches both a missing
    // event and a cause of another class. Callers therefore need an event before they ask for the
    // name.
    const auto *cause = event() ? dynamic_cast<const KesCauseNotification *>(event()->cause().get()) : nullptr;
    KES_ASSERT_TEXT(cause != nullptr, "[self.event.cause isKindOfClass: KesCauseNotification.class]", "");
    return *cause;
}

std::optional<QString> KesInspectorBox_EventNotification::causeName() const { return cause().notification(); }

std::shared_ptr<const KesArtImage> KesInspectorBox_EventNotification::causeIcon() const { return KesArtSheetEditorGlyphs::imageOfNotification(); }

void KesInspectorBox_EventNotification::sendCauseName(const QString &name)
{
    // An emptied name falls back to the default one, as a new notification is named.
    send(KesCommand_UpdateNotificationCause,
         ns::Dictionary::dictionaryWithPairs({{ns::str("event"), event()}, {ns::str("notification"), ns::str(name.isEmpty() ? QStringLiteral("Notification 1") : name)}}));
}
