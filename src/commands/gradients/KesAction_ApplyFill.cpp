/*
 * Replaces or removes the fills of a set of layers, as the command carries an array or nothing. It
 * first settles the targets, either the selection in the edited layer or the root layers of the
 * selected scenes, and then has the model navigator build the new model. The model is shown for
 * each event, while the undo step and usage event wait for one that is not continuous.
 */
#include "commands/gradients/KesAction_ApplyFill.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesArrayAdditions.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "styles/KesFill.h"

bool KesAction_ApplyFill::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // Both forms of the command are accepted: one without data and one with an array.
    return event && context && context->model() &&
           (event->isCommand(KesCommand_ApplyFill) || event->isCommand<ns::Array>(KesCommand_ApplyFill));
}

KesSystemEventStreamPtr KesAction_ApplyFill::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    // A null array is the signal for removal from here on; it picks the model change and the undo
    // and usage names. An empty array is not null and still takes the apply path.
    const auto fills = kes_cast<ns::Array>(event->commandData());
    KES_ASSERT_TEXT(fills == nullptr || kes::containsOnlyInstancesOfClass<KesFill>(*fills),
                    "fills == nil || [fills containsOnlyInstancesOfClass: KesFill.class]");
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    KesLayerNavigatorPtr edited = modelNavigator->navigatorToDeepestEditedLayer();
    // A path in point editing: the fills go to the selection it stands in.
    if (edited && edited->layer()->isContentEdited()) edited = edited->navigatorToParentLayer();
    // The order of the targets matters, because the fills are matched to them by position: with
    // fills A and B, the first target gets A and the second B.
    KesLayerArray targets;
    if (edited && !edited->layer()->selectedSublayers().empty()) {
        targets = edited->layer()->orderedSelectedSublayers();
    } else {
        // Nothing selected inside: the backgrounds of the selected scenes.
        for (const KesScenePtr &scene : context->model()->orderedSelectedScenes()) targets.push_back(scene->rootLayer());
    }
    KesModelPtr model;
    if (fills) {
        std::vector<KesFillPtr> values;
        // The assertion above covers this cast, which would put a null into the list for an object
        // of another class.
        for (const KesObjectPtr &fill : *fills) values.push_back(std::dynamic_pointer_cast<const KesFill>(fill));
        model = modelNavigator->applyFills(values, targets);
    } else {
        model = modelNavigator->removeFillsFromLayers(targets);
    }
    delegate.setModel(model);
    // A drag sending ten continuous events and a final one sets the model eleven times but
    // registers one undo step.
    if (!event->isContinuous()) {
        delegate.registerUndoWithName(fills ? QStringLiteral("Change Fill") : QStringLiteral("Remove Fill"));
        KesSendUsageEvent(fills ? QStringLiteral("change_fill") : QStringLiteral("remove_fill"));
    }
    return nullptr;
}
