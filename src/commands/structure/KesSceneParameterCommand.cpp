/*
 * Finds the scene that parameter commands work on, reads their texts and hands their result to the
 * delegate. The navigator is built anew on each call, so trigger and execution both ask
 * editedSceneOf with the same context.
 */
#include "commands/structure/KesSceneParameterCommand.h"

#include "commands/structure/KesEditedLayerCommand.h"
#include "editor/KesContext.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSScalars.h"

namespace kes_scene_parameters {

KesSceneNavigatorPtr editedSceneOf(const KesContext *context)
{
    if (!context || !context->model()) return nullptr;
    return KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene();
}

bool isParameterCommand(const KesSystemEventStreamPtr &stream, const KesContext *context, long command)
{
    return kes_edited_layer::isCommandEvent(stream, command) && editedSceneOf(context);
}

QString textFor(const ns::DictionaryPtr &data, const char *key)
{
    const auto text = data ? kes_cast<ns::String>(data->objectForKey(QString::fromUtf8(key))) : nullptr;
    // isEmpty() holds for this null string too, so a caller that must tell a missing entry from an
    // empty text needs isNull().
    return text ? text->text() : QString();
}

void finishParameterEdit(KesActionDelegate &delegate, const KesObjectPtr &rootObject, const QString &undoTitle)
{
    delegate.setModel(kes_cast<KesModel>(rootObject));
    delegate.registerUndoWithName(undoTitle);
}

} // namespace kes_scene_parameters
