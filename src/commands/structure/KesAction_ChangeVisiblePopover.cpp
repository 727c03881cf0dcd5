/*
 * Switches the popover recorded in the settings and reports the choice as a usage event. The data
 * leads to one of three outcomes: no popover, the argument popover with its argument's name, or
 * another popover by number. The test guarantees the settings and the dictionary that the run then
 * uses unchecked.
 */
#include "commands/structure/KesAction_ChangeVisiblePopover.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

bool KesAction_ChangeVisiblePopover::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && context && context->settings() && event->isCommand<ns::Dictionary>(KesCommand_ChangeVisiblePopover);
}

KesSystemEventStreamPtr KesAction_ChangeVisiblePopover::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    const KesObjectPtr popoverObject = data->objectForKey(QStringLiteral("popover"));
    const KesObjectPtr argumentObject = data->objectForKey(QStringLiteral("argumentName"));
    const KesModelSettingsPtr &settings = context->settings();
    // Kept outside the branches because the usage event below reports it too; it stays at none
    // when the data has no "popover".
    long popover = KesVisiblePopover_None;
    // In this case "argumentName" is not looked at, even if the data has one.
    if (!popoverObject) {
        delegate.setSettings(settings->replacingVisiblePopover(KesVisiblePopover_None));
    } else {
        KES_ASSERT_TEXT(kes_isKind<ns::Number>(popoverObject.get()), "[popoverNumber isKindOfClass: [NSNumber class]]",
                        "Object must be of class %@ (is class %@). %@", QStringLiteral("NSNumber"), popoverObject->className(), QString());
        popover = static_cast<long>(kes_cast<ns::Number>(popoverObject)->integerValue());
        // The argument popover needs a name to know which argument it shows, so it has its own
        // settings call; the number alone would not say.
        if (popover == KesVisiblePopover_Argument) {
            const auto argumentName = kes_cast<ns::String>(argumentObject);
            KES_ASSERT_TEXT(argumentName != nullptr, "[argumentName isKindOfClass: [NSString class]]", "Object must be of class %@ (is class %@). %@",
                            QStringLiteral("NSString"), argumentObject ? argumentObject->className() : QStringLiteral("nil"), QString());
            delegate.setSettings(settings->replacingVisiblePopoverWithArgumentName(argumentName->text()));
        } else {
            // A name beside another popover is a contradiction in the data: nothing in this branch
            // would store it.
            KES_ASSERT_TEXT(argumentObject == nullptr, "argumentName == nil");
            delegate.setSettings(settings->replacingVisiblePopover(static_cast<KesVisiblePopover>(popover)));
        }
    }
    KesSendUsageEvent(QStringLiteral("change_visible_popover"),
                      ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("popover")), ns::num(popover)}}));
    return nullptr;
}
