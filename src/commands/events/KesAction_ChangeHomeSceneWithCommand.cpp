/*
 * Makes the scene carried by the command the home scene, without any pointer handling. The
 * navigator of the context's model builds the new model, and registerEdit takes it with the same
 * undo and usage names that a drag of the home marker uses.
 */
#include "commands/events/KesAction_ChangeHomeSceneWithCommand.h"

#include "commands/settings/KesSettingsCommandsSupport.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"

using namespace kes_settings_commands;

bool KesAction_ChangeHomeSceneWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    // Asks for a KesScene as the data, which the cast in executeEventStream relies on.
    return isCurrentCommand<KesScene>(stream, KesCommand_ChangeHomeScene);
}

KesSystemEventStreamPtr KesAction_ChangeHomeSceneWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                 KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesScenePtr scene = kes_cast<KesScene>(stream->currentEvent()->commandData());
    registerEdit(delegate, KesModelNavigator::navigatorWithModel(context->model())->makeHomeScene(scene), QStringLiteral("Change Home Scene"),
                 QStringLiteral("change_home_scene"));
    return nullptr;
}
