/*
 * Replaces the hints flag in the context's settings with the command's boolean and gives the
 * result to the delegate, without going through the model.
 */
#include "commands/settings/KesAction_ToggleIsShowingHintsWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"

using namespace kes_settings_commands;

bool KesAction_ToggleIsShowingHintsWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ToggleIsShowingHints);
}

KesSystemEventStreamPtr KesAction_ToggleIsShowingHintsWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    const auto value = kes_cast<ns::Number>(stream->currentEvent()->commandData());
    // Missing or non-number data hides the hints, because the check matches the command without
    // asking for a type of data.
    delegate.setSettings(settingsOf(context)->replacingIsShowingHints(value && value->boolValue()));
    return nullptr;
}
