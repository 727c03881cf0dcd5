/*
 * Reads a scene name and a time from the command and hands over settings in which that scene's
 * time is replaced.
 */
#include "commands/timeline/KesAction_ChangeTimeWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"

using namespace kes_settings_commands;

bool KesAction_ChangeTimeWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ChangeTime);
}

KesSystemEventStreamPtr KesAction_ChangeTimeWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    const QString sceneName = stringDataForKey(stream, QStringLiteral("sceneName"));
    // The scene comes from the command's data, not from a lookup of the edited scene, so the
    // sender must name it.
    delegate.setSettings(settingsOf(context)->replacingTime(doubleDataForKey(stream, QStringLiteral("time")), sceneName));
    return nullptr;
}
