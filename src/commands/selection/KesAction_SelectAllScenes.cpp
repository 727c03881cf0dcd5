/*
 * Answers the Select All command by selecting the model's scenes, and hands the resulting model to
 * the delegate as the new undo base.
 */
#include "commands/selection/KesAction_SelectAllScenes.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_SelectAllScenes::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->isCommand(KesCommand_SelectAll) || !context || !context->model()) return false;
    // This is the opposite of the condition in KesAction_SelectAllLayers, which needs an edited
    // layer, so the two never accept the same event. A change to one check must keep them apart.
    return KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer() == nullptr;
}

KesSystemEventStreamPtr KesAction_SelectAllScenes::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesModelPtr &model = context->model();
    // The model has to be set before it is made the undo base, or the base would lack the new
    // selection.
    delegate.setModel(KesModelNavigator::navigatorWithModel(model)->selectScenes(model->scenes()));
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("select_all_scenes"));
    return nullptr;
}
