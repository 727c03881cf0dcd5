/*
 * Reads the new mode from the command's dictionary, compares it with the current one, and builds
 * the new settings in one or two steps before the delegate receives them once. The usage event
 * carries the mode as its number, not as a name.
 */
#include "commands/settings/KesAction_ChangeUIModeWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

using namespace kes_settings_commands;

bool KesAction_ChangeUIModeWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ChangeUIMode);
}

KesSystemEventStreamPtr KesAction_ChangeUIModeWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                              KesActionDelegate &delegate)
{
    const KesModelSettingsPtr &settings = settingsOf(context);
    const KesUIMode oldMode = settings->uiMode();
    const auto newMode = static_cast<KesUIMode>(integerDataForKey(stream, QStringLiteral("uiMode")));
    KES_ASSERT(newMode != KesUIMode_Transition, "This action cannot handle entering Transition mode.");
    // Both ends of the switch are asserted, so neither the old nor the new mode may be the
    // transition mode.
    KES_ASSERT(oldMode != KesUIMode_Transition, "This action cannot handle exiting Transition mode.");
    // The time reset below is chained onto this result; starting again from the old settings would
    // lose the new mode. Going from normal to hooks keeps the scenes' times, while choosing
    // animation when it is already on still sets them to 0.
    KesModelSettingsPtr changed = settings->replacingUIMode(newMode);
    // The animation mode starts and leaves every scene at the beginning.
    if (oldMode == KesUIMode_Animation || newMode == KesUIMode_Animation) changed = changed->replacingTimeForAllScenes(0);
    KesSendUsageEvent(QStringLiteral("change_ui_mode"),
                      ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("mode")), ns::num(static_cast<long>(newMode))}}));
    delegate.setSettings(changed);
    return nullptr;
}
