/*
 * Replaces the playing flag in the context's settings with the command's boolean and hands the
 * result to the delegate.
 */
#include "commands/timeline/KesAction_ChangeIsPlayingWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"

using namespace kes_settings_commands;

bool KesAction_ChangeIsPlayingWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ChangeIsPlaying);
}

KesSystemEventStreamPtr KesAction_ChangeIsPlayingWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    // Old and new flag are not compared, so a command that repeats the current state still hands
    // over settings and sends the usage event.
    delegate.setSettings(settingsOf(context)->replacingIsPlaying(boolDataOf(stream)));
    KesSendUsageEvent(QStringLiteral("change_is_playing_with_command"));
    return nullptr;
}
