/*
 * Passes a ready-made list of menu items from a command event's data to the interface layer. The
 * check looks only at the command number, so the shape of the data is tested by the assertions
 * during execution.
 */
#include "commands/menus/KesAction_ShowMenu.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"

bool KesAction_ShowMenu::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->command() == KesCommand_ShowMenu;
}

KesSystemEventStreamPtr KesAction_ShowMenu::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                               KesActionDelegate &delegate)
{
    // An empty array meets this condition too: an empty item list then goes to menuWithItems, and
    // the usage event is still sent.
    const auto array = kes_cast<ns::Array>(stream->currentEvent()->commandData());
    KES_ASSERT(array != nullptr, "[eventStream.currentEvent.commandData isKindOfClass: NSArray.class]");
    std::vector<KesMenuItemPtr> items;
    for (const KesObjectPtr &object : array->objects()) {
        // The cast gives null for an object of another class, so one foreign element fails the
        // assertion instead of being skipped.
        auto item = kes_cast<KesMenuItem>(object);
        KES_ASSERT(item != nullptr, "[item isKindOfClass: KesMenuItem.class]");
        items.push_back(std::move(item));
    }
    kes_edited_layer::appendInterface(context, delegate, KesInterface_FloatingMenu::menuWithItems(items));
    KesSendUsageEvent(QStringLiteral("show_menu"));
    return nullptr;
}
