/*
 * Unpacks the old parameter and the three texts from the command's data and lets the edited
 * scene's navigator replace the parameter. The shared parameter helper finishes the edit with an
 * undo name built from the old parameter and the scene.
 */
#include "commands/structure/KesAction_ReplaceParameterWithCommand.h"

#include "commands/structure/KesSceneParameterCommand.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "model/KesCommand.h"
#include "model/KesParameter.h"
#include "model/KesScene.h"

bool KesAction_ReplaceParameterWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    return kes_scene_parameters::isParameterCommand(stream, context, KesCommand_ReplaceParameter);
}

KesSystemEventStreamPtr KesAction_ReplaceParameterWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                  KesActionDelegate &delegate)
{
    // One command serves renaming and pointing the parameter at another attribute.
    const auto data = kes_cast<ns::Dictionary>(stream->currentEvent()->commandData());
    // Stays null when the data is no dictionary or "old" is another type; the undo name then has
    // an empty parameter name.
    const auto old = data ? kes_cast<KesParameter>(data->objectForKey(QStringLiteral("old"))) : nullptr;
    const KesSceneNavigatorPtr scene = kes_scene_parameters::editedSceneOf(context);
    const QString oldName = old && old->name() ? *old->name() : QString();
    kes_scene_parameters::finishParameterEdit(
        delegate,
        scene->replaceParameter(old, kes_scene_parameters::textFor(data, "layerName"), kes_scene_parameters::textFor(data, "attributeName"),
                                kes_scene_parameters::textFor(data, "parameterName")),
        QStringLiteral("Replace Parameter %1 in %2").arg(oldName, scene->scene()->name()));
    return nullptr;
}
