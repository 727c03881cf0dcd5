/*
 * Flips snapping bits in the settings by XOR with the number of the command event; the model and
 * the undo history are not touched.
 */
#include "commands/settings/KesAction_ToggleSnapSettingWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"


using namespace kes_settings_commands;

bool KesAction_ToggleSnapSettingWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ToggleSnapSetting);
}

KesSystemEventStreamPtr KesAction_ToggleSnapSettingWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    const KesModelSettingsPtr &settings = settingsOf(context);
    // With both bits on (3), data 1 gives 2; sending 1 again gives 3. Data without a number counts
    // as 0 and flips nothing.
    delegate.setSettings(settings->replacingSnapSettings(settings->snapSettings() ^ static_cast<std::uint64_t>(integerDataOf(stream))));
    return nullptr;
}
