/*
 * Removes the parameter carried by a command event from the edited scene. The shared
 * kes_scene_parameters helpers recognise the command, find the scene and finish the edit, so only
 * the deletion and the undo name are put together here.
 */
#include "commands/structure/KesAction_DeleteParameterWithCommand.h"

#include "commands/structure/KesSceneParameterCommand.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "model/KesParameter.h"
#include "model/KesScene.h"

bool KesAction_DeleteParameterWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    return kes_scene_parameters::isParameterCommand(stream, context, KesCommand_DeleteParameter);
}

KesSystemEventStreamPtr KesAction_DeleteParameterWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                 KesActionDelegate &delegate)
{
    const auto parameter = kes_cast<KesParameter>(stream->currentEvent()->commandData());
    const KesSceneNavigatorPtr scene = kes_scene_parameters::editedSceneOf(context);
    // A null parameter, or one without a name, gives an empty string here, so forming the undo
    // name never dereferences a missing value.
    const QString parameterName = parameter && parameter->name() ? *parameter->name() : QString();
    kes_scene_parameters::finishParameterEdit(delegate, scene->deleteParameter(parameter),
                                              QStringLiteral("Delete Parameter %1 from %2").arg(parameterName, scene->scene()->name()));
    return nullptr;
}
