/*
 * Serves a pair of commands with one edit: the command decides between rigid and elastic, and its
 * number says which resizing toggle is meant. The edited layer applies this to its selected
 * layers.
 */
#include "commands/settings/KesAction_ToggleResizing.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "geometry/KesResizingConfiguration.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/NSScalars.h"

using namespace kes_settings_commands;

bool KesAction_ToggleResizing::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand<ns::Number>(stream, KesCommand_MakeRigid) || isCurrentCommand<ns::Number>(stream, KesCommand_MakeElastic);
}

KesSystemEventStreamPtr KesAction_ToggleResizing::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                     KesActionDelegate &delegate)
{
    const KesLayerNavigatorPtr edited = deepestEditedLayerOf(context);
    // Without an edited layer the command is still consumed, but no edit is registered.
    if (!edited) return nullptr;
    const auto toggle = static_cast<KesResizingToggle>(integerDataOf(stream));
    // The check admits two commands, so one that is not MakeElastic must be MakeRigid and gives
    // false.
    const bool flexible = stream->currentEvent()->command() == KesCommand_MakeElastic;
    registerEdit(delegate, edited->makeResizingOfSelectedLayers(toggle, flexible, *context), QStringLiteral("Toggle Resizing"),
                 QStringLiteral("toggle_resizing"));
    return nullptr;
}
