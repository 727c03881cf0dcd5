/*
 * Asks the edited scene's navigator for a model with the new animation duration and passes it on
 * together with the undo title and the usage event name.
 */
#include "commands/timeline/KesAction_ChangeSceneAnimationDurationWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"

using namespace kes_settings_commands;

bool KesAction_ChangeSceneAnimationDurationWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    return isCurrentCommand(stream, KesCommand_ChangeSceneAnimationDuration);
}

KesSystemEventStreamPtr KesAction_ChangeSceneAnimationDurationWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    const double duration = doubleDataForKey(stream, QStringLiteral("duration"));
    // A null context, a context without a model and a model without an edited scene all end as a
    // null navigator, so the one assertion below covers the three cases.
    const KesSceneNavigatorPtr editedSceneNavigator =
        context && context->model() ? KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene() : nullptr;
    KES_ASSERT(editedSceneNavigator != nullptr, "[editedSceneNavigator isKindOfClass: KesSceneNavigator.class]");
    // The model change, the undo step and the usage event go through this one shared call, with no
    // separate path for continuous events.
    registerEdit(delegate, editedSceneNavigator->changeDurationOfSceneAnimation(duration), QStringLiteral("Change Animation Duration"),
                 QStringLiteral("change_animation_duration"));
    return nullptr;
}
