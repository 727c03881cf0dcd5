/*
 * Changes the delay of one event and registers the resulting model as a single named edit. The
 * event comes from the payload through its navigator, but the change itself is asked of the model
 * navigator, which takes the event and the new delay.
 */
#include "commands/events/KesAction_UpdateEventDelayWithCommand.h"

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

bool KesAction_UpdateEventDelayWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    // Requiring a dictionary here lets the run look up its keys in the payload.
    return isCurrentCommand<ns::Dictionary>(stream, KesCommand_UpdateEventDelay);
}

KesSystemEventStreamPtr KesAction_UpdateEventDelayWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesEventNavigatorPtr navigator = eventNavigatorOf(stream, context);
    // A delay that is missing or not a number reads as 0 and is applied as such; 1.5 passes
    // through unrounded.
    const KesObjectPtr model =
        KesModelNavigator::navigatorWithModel(context->model())->updateEventWithDelay(navigator->event(), doubleFor(stream, QStringLiteral("delay")));
    kes_settings_commands::registerEdit(delegate, model, QStringLiteral("Update Event Delay"), QStringLiteral("update_event_Delay"));
    return nullptr;
}
