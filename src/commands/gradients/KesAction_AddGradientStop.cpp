/*
 * Adds a colour stop to the gradient whose guide was double-clicked in the scene editor. The guide
 * supplies everything needed: the location along the axis, the gradient in the current context,
 * the layer to change and the attribute prefix. The delegate gets the new model before the stream
 * is updated and handed on.
 */
#include "commands/gradients/KesAction_AddGradientStop.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesMath.h"
#include "handles/KesGizmo_GradientGuide.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_AddGradientStop::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    // The count must be exactly 2, so a third quick press does not add another stop. The cast
    // keeps presses on other gizmos, or on none, out of this action.
    return event->type() == KesSystemEventType_PointerDown && event->pointerPressCount() == 2 &&
           kes_cast<KesGizmo_GradientGuide>(event->gizmo()) != nullptr;
}

KesSystemEventStreamPtr KesAction_AddGradientStop::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const auto guide = kes_cast<KesGizmo_GradientGuide>(event->gizmo());
    const double location = guide->locationFromPositionInRootParentSpace(event->pointerPosition(), context);
    // A location that is not a real number skips the model, the undo step and the usage event
    // together, so no empty undo step appears.
    if (KesIsReal(location)) {
        const KesGradientPtr gradient = guide->gradientInContext(context);
        KES_ASSERT(gradient != nullptr, "gradient != nil");
        // The prefix tells adjustGradient which of the layer's gradients to replace;
        // addingLocation supplies the gradient with the extra stop.
        delegate.setModel(kes_cast<KesModel>(guide->layerNavigator()->adjustGradient(gradient->addingLocation(location), guide->attributePrefix(), *context)));
        delegate.registerUndoWithName(QStringLiteral("Add Gradient Color Stop"));
        KesSendUsageEvent(QStringLiteral("add_gradient_stop_in_scene_editor"));
    }
    return delegate.updatedEventStream(stream);
}
