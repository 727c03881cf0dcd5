/*
 * Handles a command that names an attribute by recording a driver for it in the editor settings.
 * The check and the execution both look up the deepest edited layer from the context, and the
 * execution relies on the check having found exactly one selected sublayer. The attribute name
 * arrives as the command's data and also goes into the usage event.
 */
#include "commands/drivers/KesAction_AddMasterHookWithCommand.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

namespace {

KesLayerNavigatorPtr deepestEditedLayer(const KesContext *context)
{
    // A missing context or model reads as no edited layer, which makes the check refuse the
    // command.
    if (!context || !context->model()) return nullptr;
    return KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
}

} // namespace

bool KesAction_AddMasterHookWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || event->type() != KesSystemEventType_Command || event->command() != KesCommand_AddMasterHook) return false;
    const KesLayerNavigatorPtr edited = deepestEditedLayer(context);
    // Exactly one, because the command data names an attribute but not the layer it belongs to.
    return edited && edited->layer()->selectedSublayers().size() == 1;
}

KesSystemEventStreamPtr KesAction_AddMasterHookWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                              KesActionDelegate &delegate)
{
    const auto name = kes_cast<ns::String>(stream->currentEvent()->commandData());
    // The check does not look at the data, so a command sent without a string is caught here.
    KES_ASSERT(name != nullptr, "[eventStream.currentEvent.commandData isKindOfClass: NSString.class]");
    const KesLayerNavigatorPtr edited = deepestEditedLayer(context);
    // Taking front() is valid only because the check required a selection of one.
    const KesLayerAttributeNavigatorPtr master = edited->navigatorToSublayer(edited->layer()->selectedSublayers().front())->navigatorToAttribute(name->text());
    KES_ASSERT(master != nullptr, "masterHookNavigator != nil");
    delegate.setSettings(context->settings()->addingEmptyMasterHooks({KesMasterHookSettingsEntry::entryWithNavigator(master)}));
    KesSendUsageEvent(QStringLiteral("add_master_hook"), ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("attribute")), name}}));
    return nullptr;
}
