/*
 * Sets the duration of the selected transition to the number sent with the command. The data does
 * not say which event is meant, so the selection in the context's model has to; the effect's
 * navigator then builds the changed model for registerEdit.
 */
#include "commands/events/KesAction_ChangeTransitionDurationWithCommand.h"

#include "commands/events/KesEventEditSupport.h"
#include "commands/settings/KesSettingsCommandsSupport.h"
#include "interaction/KesCause.h"
#include "interaction/KesEffect.h"
#include "interaction/KesEvent.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"

using namespace kes_event_edits;
using kes_settings_commands::isCurrentCommand;

bool KesAction_ChangeTransitionDurationWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ChangeTransitionDuration);
}

KesSystemEventStreamPtr KesAction_ChangeTransitionDurationWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesEventNavigatorPtr selected = KesModelNavigator::navigatorWithModel(context->model())->navigatorToSelectedTransition();
    // Stays null both when no transition is selected and when the effect's navigator is of another
    // kind; the assertion below covers both, so the command needs a selected transition.
    const auto transitionNavigator = selected ? std::dynamic_pointer_cast<const KesEffectTransitionNavigator>(selected->navigatorToEffect()) : nullptr;
    KES_ASSERT(transitionNavigator != nullptr, "[transitionNavigator isKindOfClass: KesEffectTransitionNavigator.class]");
    const auto number = kes_cast<ns::Number>(stream->currentEvent()->commandData());
    // Data that is not a number gives a duration of 0, while a number such as 0.3 is passed on
    // unchanged.
    const KesObjectPtr model = transitionNavigator->changeDuration(number ? number->doubleValue() : 0);
    kes_settings_commands::registerEdit(delegate, model, QStringLiteral("Change Effect"), QStringLiteral("change_transition_duration"));
    return nullptr;
}
