/*
 * Sets the trigger of an event's scene-appeared cause from the payload and registers the resulting
 * model as a single named edit. The event's own navigator makes the change, so this code does not
 * look at the kind of cause itself.
 */
#include "commands/events/KesAction_UpdateSceneAppearedCauseWithCommand.h"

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

bool KesAction_UpdateSceneAppearedCauseWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand<ns::Dictionary>(stream, KesCommand_UpdateSceneAppearedCause);
}

KesSystemEventStreamPtr KesAction_UpdateSceneAppearedCauseWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    // The trigger is passed on as a plain number. One that is missing or not a number reads as 0,
    // which selects the transition's start, the same as an explicit 0.
    const KesObjectPtr model = eventNavigatorOf(stream, context)->changeCauseSceneAppearedTrigger(long(integerFor(stream, QStringLiteral("trigger"))));
    kes_settings_commands::registerEdit(delegate, model, QStringLiteral("Change Event Scene Appeared"), QStringLiteral("change_event_scene_appeared"));
    return nullptr;
}
