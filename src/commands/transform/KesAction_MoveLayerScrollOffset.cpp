/*
 * Turns a drag on a scroll bar gizmo into changes of its layer's scroll offset. The check accepts
 * only a Select-tool press on such a gizmo, and the run then fixes the press point, the transform
 * and both sizes from the starting context. Later pointer positions are measured against those
 * fixed values, so a step never builds on the step before it. The starting interfaces are set
 * aside, shown with the bar added during the drag, and restored before the undo step is
 * registered.
 */
#include "commands/transform/KesAction_MoveLayerScrollOffset.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "handles/KesGizmo_LayerScroll.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

#include <cmath>

bool KesAction_MoveLayerScrollOffset::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings()) return false;
    // An event without an origin counts as Other and is refused by the next test.
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    return event->type() == KesSystemEventType_PointerDown && context->settings()->tool() == KesTool_Select &&
           kes_isKind<KesGizmo_LayerScroll>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_MoveLayerScrollOffset::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                            KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesSystemEventPtr press = stream->currentEvent();
    const auto gizmo = std::dynamic_pointer_cast<const KesGizmo_LayerScroll>(press->gizmo());
    KES_ASSERT_CLASS(gizmo, KesGizmo_LayerScroll, "KesGizmo_LayerScroll");
    const KesGizmo_LayerScrollPtr bar = gizmo->highlightedGizmo();
    const KesLayerNavigatorPtr N = bar->layerNavigator();
    const KesPoint3D startPoint = N->intersectionPointWithRayCastThroughRootParentSpacePoint(press->pointerPosition(), start);
    // Leaving here comes before the first delegate call, so a press that misses the layer's plane
    // changes nothing and registers no undo step.
    if (KesPoint3DIsBad(startPoint)) return nullptr;

    const KesInterfaceArrayPtr I0 = start.interfaces();
    delegate.setInterfaces(KesInterfacesAfter(I0, {}, {bar}));
    const ca::Transform3D toScene = N->transformToRootParentInContext(start);
    const KesSize2D content = N->layer()->scrollSizeInContext(start);
    const KesSize2D size = N->layer()->sizeInContext(start);

    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        if (event->type() == KesSystemEventType_PointerUp) break;
        const KesPoint3D X = N->intersectionPointWithRayCastThroughRootParentSpacePoint(event->pointerPosition(), start);
        // The second test drops points that are bad once carried to the scene; the model of the
        // last good step then stays in place.
        if (KesPoint3DIsBad(X) || KesPoint3DIsBad(KesPoint3DApplyTransformInFront(X, toScene))) continue;
        const KesVector2D drag{X.x - startPoint.x, X.y - startPoint.y};
        if (std::isnan(drag.x) || std::isnan(drag.y)) continue;
        // With content 1000 high in a layer 200 high, a drag of 10 along the bar gives 10 * 1000 /
        // 200 = 50.
        KesVector2D change{drag.x * content.width / size.width, drag.y * content.height / size.height};
        if (bar->isHorizontal()) change.y = 0;
        else change.x = 0;
        // A layer without size along the bar gives no finite change.
        if (!std::isfinite(change.x) || !std::isfinite(change.y)) continue;
        if (const KesModelPtr model = kes_cast<KesModel>(N->adjustScrollOffsetBy(change, start))) delegate.setModel(model);
        delegate.setInterfaces(KesInterfacesAfter(I0, {}, {bar}));
    }
    // Takes the bar off again, also when the stream ran out without a pointer-up.
    delegate.setInterfaces(I0);
    delegate.registerUndoWithName(QStringLiteral("Move Scroll Offset"));
    KesSendUsageEvent(QStringLiteral("move_layer_scroll_offset"));
    return nullptr;
}
