/*
 * Answers the Select All command by selecting sublayers of the deepest edited layer.
 * canExecuteEventStream must have agreed first, since executeEventStream looks the edited layer up
 * again and uses it without a check.
 */
#include "commands/selection/KesAction_SelectAllLayers.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_SelectAllLayers::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || event->type() != KesSystemEventType_Command || event->command() != KesCommand_SelectAll || !context || !context->model())
        return false;
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    // With no edited layer the command is refused here, and KesAction_SelectAllScenes can take it.
    return edited && !edited->layer()->isContentEdited();
}

KesSystemEventStreamPtr KesAction_SelectAllLayers::executeEventStream(const KesSystemEventStreamPtr &, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesLayerNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    // The test runs on the edited layer's sublayers only, and the result is a new model handed to
    // the delegate.
    delegate.setModel(kes_cast<KesModel>(edited->selectSublayersPassingTest([](const KesLayerPtr &layer) { return layer->isSelectableInEditor(); })));
    KesSendUsageEvent(QStringLiteral("select_all_layers"));
    // This follows setModel so that the undo base is the model with the new selection, not the one
    // before it.
    delegate.makeCurrentModelBaseForUndo();
    return nullptr;
}
