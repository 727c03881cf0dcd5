/*
 * Overwrites the pending event in the settings with blank values, whatever the command carries;
 * the stream is used for matching and not read during execution.
 */
#include "commands/settings/KesAction_CleanupAfterFloatingMenuWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"

#include <limits>

using namespace kes_settings_commands;

bool KesAction_CleanupAfterFloatingMenuWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_CleanupAfterFloatingMenu);
}

KesSystemEventStreamPtr KesAction_CleanupAfterFloatingMenuWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    (void)stream;
    // NaN is unequal even to itself, so code that looks for this cleared position has to use an
    // isnan test, not ==.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    delegate.setSettings(settingsOf(context)->replacingImaginaryEvent(QString(), QString(), {nan, nan}));
    return nullptr;
}
