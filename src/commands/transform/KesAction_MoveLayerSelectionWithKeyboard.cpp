/*
 * Supplies the hooks with which the shared move loop runs from the arrow keys. In place of a
 * pointer it starts at the centre of the first selected layer and adds the accumulator's offset,
 * so the loop can snap and move as it does for a drag. The accumulator is filled by the loop
 * before these hooks read it, and must not be null. It also decides, through its arrow state and
 * times, which events are skipped and when the run ends.
 */
#include "commands/transform/KesAction_MoveLayerSelectionWithKeyboard.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "foundation/KesLinePath.h"
#include "model/KesModel.h"
#include "navigators/KesModelNavigator.h"
#include "platform/runloop/KesRunLoop.h"

namespace {

// Gives null without a parent or a selection; the hooks for the grabbed layer and the starting
// point share it, so both speak of the same layer.
KesLayerNavigatorPtr keyboardMoveFirstSelected(const KesLayerNavigatorPtr &parent)
{
    if (!parent) return nullptr;
    const KesLayerArray ordered = parent->layer()->orderedSelectedSublayers();
    return ordered.empty() ? nullptr : parent->navigatorToSublayer(ordered.front());
}

} // namespace

bool KesAction_MoveLayerSelectionWithKeyboard::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                     KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model()) return false;
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    if (event->type() != KesSystemEventType_KeyDown || !event->isArrowKeyPressed()) return false;
    const KesLayerNavigatorPtr parent = KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
    // An empty selection is refused here because the loop asserts that there is a layer to move.
    return parent && !parent->layer()->selectedSublayers().empty();
}

KesLayerNavigatorPtr KesAction_MoveLayerSelectionWithKeyboard::layerNavigatorForEvent(const KesSystemEvent &, const KesContext &context)
{
    return keyboardMoveFirstSelected(KesModelNavigator::navigatorWithModel(context.model())->navigatorToDeepestEditedLayer());
}

KesPoint3D KesAction_MoveLayerSelectionWithKeyboard::effectiveInitialPointerPositionForEvent(const KesSystemEvent &,
                                                                                             const KesLayerNavigatorPtr &parentLayerNavigator,
                                                                                             double flatnessScale, const KesContext &context)
{
    const KesLayerNavigatorPtr first = keyboardMoveFirstSelected(parentLayerNavigator);
    if (!first) return KesPoint3DBad;
    const KesLinePathPtr outline = parentLayerNavigator->layer()->outlinePathOfCustomSublayers(
        {first->layer()}, parentLayerNavigator->transformToRootParentInContext(context), flatnessScale, context);
    const cg::Rect box = outline ? outline->boundingBox() : cg::Rect();
    // The box is in the root parent's space, where pointer positions also lie. A box from x 100 to
    // 300 and y 50 to 150 gives (200, 100, 0).
    return {box.midX(), box.midY(), 0};
}

KesPoint3D KesAction_MoveLayerSelectionWithKeyboard::effectiveContinuedPointerPositionForEvent(const KesSystemEvent &, KesPoint3D initialPointerPosition,
                                                                                               const KesAction_Keyboard_AccumulatorPtr &accumulator)
{
    const KesVector3D offset = accumulator->offset;
    // The offset is added to the fixed starting point, so it has to be the total of the run: from
    // (200, 100) an offset of (3, 0) gives (203, 100).
    return {initialPointerPosition.x + offset.x, initialPointerPosition.y + offset.y, initialPointerPosition.z + offset.z};
}

bool KesAction_MoveLayerSelectionWithKeyboard::shouldTerminateActionLoopForEvent(const KesSystemEvent &event,
                                                                                 const KesAction_Keyboard_AccumulatorPtr &accumulator)
{
    // Releasing one of two held arrows doesn't end the run; it ends with the key-up after which no
    // arrow is pressed.
    return event.type() == KesSystemEventType_KeyUp && !accumulator->isArrowPressed();
}

bool KesAction_MoveLayerSelectionWithKeyboard::shouldSkipActionLoopEvent(const KesSystemEvent &event,
                                                                         const KesAction_Keyboard_AccumulatorPtr &accumulator)
{
    // Repeats sent for a held key make no step. Periodic events do, but only once the repeat delay
    // has passed since the accumulator's zero time, so a short tap isn't repeated.
    if (event.type() == KesSystemEventType_KeyDown && event.isRepeated()) return true;
    return event.type() == KesSystemEventType_Periodic &&
           KesRunLoop::main().now() - accumulator->zeroTime < KesAction_Keyboard_Accumulator::repeatDelay;
}

KesMagnetSettings KesAction_MoveLayerSelectionWithKeyboard::magnetSettingsForEvent(const KesSystemEvent &event)
{
    // Shift and Control have no effect here, and the Grid and Limiting settings of the pointer
    // version are not set. Command takes away Guides and leaves GuidesOnly alone.
    return (event.isCommandPressed() ? KesMagnetSettings(0) : KesMagnetSettings(KesMagnetSettings_Guides)) | KesMagnetSettings_GuidesOnly;
}
