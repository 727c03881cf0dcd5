/*
 * Passes the command's set to the settings as it came, after asserting its type and that of its
 * members. Nothing is merged with the earlier set, so the sender must include rows that were
 * already collapsed.
 */
#include "commands/settings/KesAction_ChangeCollapsedLayersWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"
#include "foundation/KesUniversalID.h"
#include "platform/core/NSCollections.h"

using namespace kes_settings_commands;

bool KesAction_ChangeCollapsedLayersWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ChangeCollapsedLayers);
}

KesSystemEventStreamPtr KesAction_ChangeCollapsedLayersWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    const auto layerIDs = kes_cast<ns::Set>(stream->currentEvent()->commandData());
    KES_ASSERT(layerIDs != nullptr, "[newCollapsedLayersRedovovIDs isKindOfClass: NSSet.class]");
    // The members are checked before the settings are replaced. An empty set passes both
    // assertions and leaves no layer collapsed.
    layerIDs->forEach([](const KesObjectPtr &layerID) { KES_ASSERT(kes_isKind<KesRedovovID>(layerID.get()), "[layerID isKindOfClass: KesRedovovID.class]"); });
    delegate.setSettings(settingsOf(context)->replacingCollapsedLayersRedovovIDs(layerIDs));
    return nullptr;
}
