/*
 * Replaces or removes the strokes of the selected layers, as the command carries an array or
 * nothing. The gate asks for an edited layer, and the run finds it again, steps out of a path in
 * point editing and lets that layer's navigator change its own selection. The resulting model
 * reaches the delegate for each event; undo and usage are recorded when the event is not
 * continuous.
 */
#include "commands/gradients/KesAction_ApplyStroke.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesArrayAdditions.h"
#include "model/KesCommand.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "styles/KesStroke.h"

bool KesAction_ApplyStroke::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model()) return false;
    if (!event->isCommand(KesCommand_ApplyStroke) && !event->isCommand<ns::Array>(KesCommand_ApplyStroke)) return false;
    // Strokes need an edited layer, with no fallback to scene backgrounds as fills have, so
    // without one the command is refused here.
    return KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer() != nullptr;
}

KesSystemEventStreamPtr KesAction_ApplyStroke::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                  KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    // Null means removal and also selects the undo and usage names below; an empty array counts as
    // strokes to apply.
    const auto strokes = kes_cast<ns::Array>(event->commandData());
    KES_ASSERT_TEXT(strokes == nullptr || kes::containsOnlyInstancesOfClass<KesStroke>(*strokes),
                    "strokes == nil || [strokes containsOnlyInstancesOfClass: KesStroke.class]");
    KesLayerNavigatorPtr editedLayerNavigator = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    // A path in point editing: the strokes go to the selection it stands in.
    if (editedLayerNavigator && editedLayerNavigator->layer()->isContentEdited()) editedLayerNavigator = editedLayerNavigator->navigatorToParentLayer();
    // The check stands after the step to the parent because that step can change the navigator the
    // gate vouched for.
    KES_ASSERT_TEXT(editedLayerNavigator != nullptr, "editedLayerNavigator != nil", "Requires selected layers.");
    KesObjectPtr result;
    if (strokes) {
        std::vector<KesStrokePtr> values;
        // The values keep the array's order. The class assertion above guards this cast, which
        // answers null for an object that is not a stroke.
        for (const KesObjectPtr &stroke : *strokes) values.push_back(std::dynamic_pointer_cast<const KesStroke>(stroke));
        // No target list is passed, unlike with fills: the navigator works on the selected
        // sublayers of its own layer, so it must already be the parent of a path in point editing.
        result = editedLayerNavigator->applyStrokesOnSelectedLayers(values);
    } else {
        result = editedLayerNavigator->removeStrokesOnSelectedLayers();
    }
    delegate.setModel(kes_cast<KesModel>(result));
    // Three continuous events and a closing one show four models and leave one undo step, named
    // after the last event's form.
    if (!event->isContinuous()) {
        delegate.registerUndoWithName(strokes ? QStringLiteral("Change Stroke") : QStringLiteral("Remove Stroke"));
        KesSendUsageEvent(strokes ? QStringLiteral("change_stroke") : QStringLiteral("remove_stroke"));
    }
    return nullptr;
}
