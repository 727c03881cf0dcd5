/*
 * Asks the deepest edited layer for an edit that gives its selected sublayers the blur state in
 * the command, then registers it. The command carries the wanted state, so sending true twice asks
 * for blur on both times.
 */
#include "commands/settings/KesAction_ToggleBlurWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/NSScalars.h"

using namespace kes_settings_commands;

bool KesAction_ToggleBlurWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand<ns::Number>(stream, KesCommand_ToggleBlur);
}

KesSystemEventStreamPtr KesAction_ToggleBlurWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                            KesActionDelegate &delegate)
{
    // The inspector sends it for a selection; with no edited layer there is none.
    if (const KesLayerNavigatorPtr edited = deepestEditedLayerOf(context))
        registerEdit(delegate, edited->toggleBlurOfSelectedSublayersTo(boolDataOf(stream)), QStringLiteral("Toggle Blur"));
    // The command is consumed even when there was no edited layer and so nothing was registered.
    return nullptr;
}
