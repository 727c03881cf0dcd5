/*
 * Drags a corner or edge of a scroll layer's content area. The pressed handle is first narrowed
 * down to the corner or edge under the pointer, which decides the axes that may change. Each event
 * is then cast onto the layer's plane, and its offset from the press goes to the press's
 * navigator, which returns a complete new model. The handles shown during the drag are carried
 * over to that model, while the interfaces of the press serve as the base and come back at the
 * end.
 */
#include "commands/transform/KesAction_ResizeScrollLayerContent.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesMath.h"
#include "handles/KesGizmo.h"
#include "handles/KesGizmo_LayerScroll.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

#include <cmath>

bool KesAction_ResizeScrollLayerContent::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings()) return false;
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    return event->type() == KesSystemEventType_PointerDown && context->settings()->tool() == KesTool_Select &&
           kes_isKind<KesGizmo_LayerScrollContent>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_ResizeScrollLayerContent::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                               KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesSystemEventPtr press = stream->currentEvent();
    const auto pressed = std::dynamic_pointer_cast<const KesGizmo_LayerScrollContent>(press->gizmo());
    KES_ASSERT_CLASS(pressed, KesGizmo_LayerScrollContent, "KesGizmo_LayerScrollContent");
    // The handle on the event stands for the content area as a whole; this call yields the one
    // that knows which corner or edge was hit. The navigator and the rect point below must come
    // from it.
    const KesGizmo_LayerScrollContentPtr gizmo = pressed->highlightedGizmoWithPointerPosition(press->pointerPosition(), start, press->transformer().get());
    // No corner or edge within reach of the press: nothing to resize.
    if (!gizmo) return nullptr;
    const KesLayerNavigatorPtr N = gizmo->layerNavigator();
    const KesRectPoint rp = gizmo->highlightedRectPoint();
    // No grab offset is needed here: only the difference between two pointer positions on the
    // plane is used, so pressing slightly beside the edge causes no jump.
    const KesPoint3D X0 = N->intersectionPointWithRayCastThroughRootParentSpacePoint(press->pointerPosition(), start);
    if (KesPoint3DIsBad(X0)) return nullptr;

    std::vector<KesInterfacePtr> G;
    if (press->origin())
        for (const KesPointerTargetPtr &target : press->origin()->gizmosForContext(&start)) G.push_back(target);
    const KesInterfaceArrayPtr I0 = start.interfaces();
    const std::vector<KesInterfacePtr> pressFeedback =
        gizmo->hoverFeedbackGizmosWithExistingGizmos(G, press->pointerPosition(), &start, press->transformer().get());
    delegate.setInterfaces(KesInterfacesAfter(I0, {&pressFeedback}));

    // Can be computed once, because each step is measured in the press's context and not in the
    // model being shown.
    const ca::Transform3D toScene = N->transformToRootParentInContext(start);
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        if (event->type() == KesSystemEventType_PointerUp) break;
        const KesPoint3D X = N->intersectionPointWithRayCastThroughRootParentSpacePoint(event->pointerPosition(), start);
        // Beyond a failed cast, this drops points that the layer's transform cannot bring back
        // into the parent's space. The last accepted model stays visible until the pointer returns
        // to a usable place.
        if (KesPoint3DIsBad(X) || KesPoint3DIsBad(KesPoint3DApplyTransformInFront(X, toScene))) continue;
        KesVector2D offset{X.x - X0.x, X.y - X0.y};
        if (std::isnan(offset.x) || std::isnan(offset.y)) continue;
        // A zero component marks the axis an edge does not control. For a right edge (1, 0), an
        // offset of (12, 5) becomes (12, 0); a corner keeps both values.
        if (KesEqual(rp.x, 0)) offset.x = 0;
        if (KesEqual(rp.y, 0)) offset.y = 0;
        // The offset is the total since the press and is applied to the press's model: steps of 10
        // and then 25 resize by 25, not 35.
        const KesModelPtr model = kes_cast<KesModel>(N->adjustScrollContentWithResizingRectPoint(rp, offset, start));
        if (!model) continue;
        delegate.setModel(model);
        std::vector<KesInterfacePtr> feedback;
        // If the handle has no counterpart in the new model, the feedback stays empty and only the
        // press's interfaces are shown.
        if (const auto carried = std::dynamic_pointer_cast<const KesGizmo>(gizmo->equivalentInterfaceForModel(model.get()))) {
            // The feedback has to be laid out with the new model, so the context is replaced while
            // settings and interfaces stay those of the press.
            const KesContextPtr stepContext = start.replacingModel(model, start.settings(), I0);
            feedback = carried->hoverFeedbackGizmosWithExistingGizmos(G, event->pointerPosition(), stepContext.get(), event->transformer().get());
        }
        delegate.setInterfaces(KesInterfacesAfter(I0, {&feedback}));
    }
    delegate.setInterfaces(I0);
    delegate.registerUndoWithName(QStringLiteral("Resize Scroll Content"));
    KesSendUsageEvent(QStringLiteral("resize_scroll_layer_content"));
    // No stream is handed back, unlike in the resize and rotate drags, which return the delegate's
    // updated stream.
    return nullptr;
}
