/*
 * Turns a double click on the scene or transition canvas into entering a container layer. Trigger
 * and execution each find the target with startEditingLayerTarget from the same event and context,
 * so the layer entered is the one that passed the trigger, and the execution uses it without a
 * null test. The new model is set first; then the click may be handed on to select something
 * inside.
 */
#include "commands/text/KesAction_StartEditingLayer.h"

#include "commands/text/KesTextEditingCommand.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesModelNavigator.h"

namespace {

// With click-through selection the deepest layer under the pointer below the
// edited layer, else the edited layer's direct sublayer there.
KesLayerNavigatorPtr startEditingLayerTarget(const KesSystemEvent &event, const KesContext *context)
{
    const KesModelNavigatorPtr modelNavigator = KesModelNavigator::navigatorWithModel(context->model());
    const double flatness = kes_text_editing::pointerFlatnessOf(event);
    if (context->settings()->clickThroughSelection())
        return modelNavigator->navigatorToTransitiveSublayerOfDeepestEditedLayerAtPoint(event.pointerPosition(), flatness, *context);
    return modelNavigator->navigatorToSublayerOfDeepestEditedLayerAtPoint(event.pointerPosition(), true, flatness, *context);
}

} // namespace

bool KesAction_StartEditingLayer::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    // An event without an origin counts as Other, which the next line refuses.
    const KesSystemEventOriginKind origin = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (origin != KesSystemEventOriginKind_SceneEditor && origin != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    // Exactly two presses: the third press of a triple click does not enter a further level.
    if (event->type() != KesSystemEventType_PointerDown || event->pointerPressCount() != 2) return false;
    if (context->settings()->tool() != KesTool_Select) return false;
    // The target is searched from the deepest edited layer, so that layer must exist before the
    // search starts.
    if (!KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer()) return false;
    const KesLayerNavigatorPtr target = startEditingLayerTarget(*event, context);
    return target && (!target->layer()->sublayers().empty() || target->layer()->kind() == KesLayerKind_Scroll);
}

KesSystemEventStreamPtr KesAction_StartEditingLayer::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                        KesActionDelegate &delegate)
{
    const KesSystemEventPtr event = stream->currentEvent();
    // Kept in a variable because the hit test below needs the entered model, which the old context
    // does not hold.
    const KesModelPtr entered = kes_cast<KesModel>(startEditingLayerTarget(*event, context)->editAndUnselectSublayers());
    delegate.setModel(entered);
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("start_editing_layer"));
    // With click-through selection the target was already the deepest layer under the pointer, so
    // there is nothing further down to select and the walk ends.
    if (context->settings()->clickThroughSelection()) return nullptr;
    // The same double click then selects inside the entered layer, when it lands on one of its layers.
    const KesContextPtr enteredContext = context->replacingModel(entered);
    // Asked of the new model, whose deepest edited layer is now the entered one. Take a group
    // holding one shape: a double click on the shape first finds the group as target, then the
    // shape here, and the click goes on. If nothing inside the group is under the pointer, this is
    // null and the walk ends.
    const KesLayerNavigatorPtr inside = KesModelNavigator::navigatorWithModel(entered)->navigatorToSublayerOfDeepestEditedLayerAtPoint(
        event->pointerPosition(), true, kes_text_editing::pointerFlatnessOf(*event), *enteredContext);
    return inside ? delegate.updatedEventStream(stream) : nullptr;
}
