/*
 * Switches transition editing on or off with one command, choosing the direction from the current
 * UI mode. eventToEnter finds the event for both the test and the execution, so what was checked
 * is what gets entered. The model's edited event and the settings' mode are replaced in the same
 * call and must stay paired.
 */
#include "commands/events/KesAction_EditTransitionWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "editor/KesUsageEvents.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"

using namespace kes_settings_commands;

namespace {

// The event the command would enter: its data, else the selected transition; nil without one.
KesEventPtr eventToEnter(const KesSystemEventStreamPtr &stream, const KesContext &context)
{
    // Data of another type, or none, makes the cast null and leads on to the selected transition.
    if (const KesEventPtr carried = kes_cast<KesEvent>(stream->currentEvent()->commandData())) return carried;
    const KesEventNavigatorPtr selected = KesModelNavigator::navigatorWithModel(context.model())->navigatorToSelectedTransition();
    return selected ? selected->event() : nullptr;
}

} // namespace

bool KesAction_EditTransitionWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    if (!isCurrentCommand(stream, KesCommand_ToggleEditTransition) || !context || !context->model() || !context->settings()) return false;
    const KesEventPtr event = eventToEnter(stream, *context);
    if (!event) return false;
    // Leaving needs no magic move, so the mode is tested before the effect.
    if (context->settings()->uiMode() == KesUIMode_Transition) return true;
    return dynamic_cast<const KesEffectTransition_MagicMove *>(event->effect().get()) != nullptr;
}

KesSystemEventStreamPtr KesAction_EditTransitionWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                KesActionDelegate &delegate)
{
    const KesModelSettingsPtr &settings = settingsOf(context);
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(context->model());
    // The mode is read once, before anything is replaced, so the model and the settings below take
    // the same direction.
    const bool leaving = settings->uiMode() == KesUIMode_Transition;
    // When entering, the event is not null, because the test refuses the command without one.
    const KesModelPtr model = leaving ? navigator->stopEditingEvent() : navigator->selectAndEditEvent(eventToEnter(stream, *context));
    delegate.setSettings(settings->replacingUIMode(leaving ? KesUIMode_Normal : KesUIMode_Transition)->replacingTimeForAllScenes(0));
    delegate.setModel(model);
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("edit_transition_with_command"));
    return nullptr;
}
