/*
 * Copies the command's integer into replacement settings without interpreting it; the number is
 * neither compared with a list of known types nor changed beyond the cast to long, so its meaning
 * rests with whoever reads the setting.
 */
#include "commands/settings/KesAction_ReplaceRunloopTypeWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"


using namespace kes_settings_commands;

bool KesAction_ReplaceRunloopTypeWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ReplaceRunloopType);
}

KesSystemEventStreamPtr KesAction_ReplaceRunloopTypeWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    delegate.setSettings(settingsOf(context)->replacingRunloopType(static_cast<long>(integerDataOf(stream))));
    return nullptr;
}
