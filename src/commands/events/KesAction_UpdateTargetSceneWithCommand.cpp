/*
 * Points an event's transition effect at another scene, found by name in the current model. The
 * name from the payload serves just for the lookup; the navigator of the event then makes the
 * change, and registerEdit receives the resulting model.
 */
#include "commands/events/KesAction_UpdateTargetSceneWithCommand.h"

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

bool KesAction_UpdateTargetSceneWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_UpdateTargetScene);
}

KesSystemEventStreamPtr KesAction_UpdateTargetSceneWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesEventNavigatorPtr navigator = eventNavigatorOf(stream, context);
    // A missing name is looked up as an empty string, since the lookup takes a plain string and
    // not an optional.
    const KesSceneNavigatorPtr scene =
        KesModelNavigator::navigatorWithModel(context->model())->navigatorToSceneWithName(stringFor(stream, QStringLiteral("sceneName")).value_or(QString()));
    // The name written is the one held by the scene that was found, so the transition is not given
    // a name that failed the lookup. Without a scene no change is computed and the model stays
    // null.
    const KesObjectPtr model = scene ? navigator->changeTransitionEffectTargetSceneName(scene->scene()->name()) : nullptr;
    kes_settings_commands::registerEdit(delegate, model, QStringLiteral("Change Event Target Scene"), QStringLiteral("change_event_target_scene"));
    return nullptr;
}
