/*
 * Replaces the recording mode in the context's settings with the one named by the command and
 * hands the result to the delegate.
 */
#include "commands/timeline/KesAction_ChangeRecordingModeWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"

using namespace kes_settings_commands;

bool KesAction_ChangeRecordingModeWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ChangeRecordingMode);
}

KesSystemEventStreamPtr KesAction_ChangeRecordingModeWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    // The integer is cast straight to the enumeration, so the numbers of KesRecordingMode are part
    // of the command's format and must stay in step with its senders.
    const auto mode = static_cast<KesRecordingMode>(integerDataForKey(stream, QStringLiteral("recordingMode")));
    delegate.setSettings(settingsOf(context)->replacingRecordingMode(mode));
    KesSendUsageEvent(QStringLiteral("change_recording_mode_with_command"));
    return nullptr;
}
