/*
 * Turns one press with the Zoom tool into at most one camera request. A press from a scene or
 * transition editor is accepted, then a loop reads drags and releases until a release or an
 * Option-drag ends it. Every update is built from the interfaces captured at the press, so the
 * rubber band replaces itself while dragging and gives way to the request at the release.
 */
#include "commands/transform/KesAction_ZoomWithTool.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "foundation/KesLinePath.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

namespace {

// What a Shift-click frames: the visible layer under the point (not a
// scene's root), else the scene there, else every scene.
cg::Rect zoomTargetRectAtPoint(const KesContext &context, KesPoint3D point, double flatness)
{
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(context.model());
    // A hit on a root layer, or on a layer without a bounds path, falls through to the scene test
    // below.
    if (const KesLayerNavigatorPtr V = navigator->navigatorToVisibleLayerAtPoint(point, flatness, context); V && V->layer()->kind() != KesLayerKind_Root)
        if (const KesLinePathPtr bounds = V->boundsPathInRootParentSpaceInContext(context, flatness)) return bounds->boundingBox();
    if (const KesSceneNavigatorPtr scene = navigator->navigatorToSceneAtPoint(point, context)) return scene->frameWithoutContext();
    return context.model()->scenesBoundsWithoutContext();
}

} // namespace

// Either point may come first: (30, 10) and (10, 50) give a width of -20 and a height of 40, which
// standardizing turns into origin (10, 10) and size 20 by 40.
cg::Rect KesAction_ZoomWithTool::rectFromPoint(KesPoint3D a, KesPoint3D b) { return cg::Rect(a.x, a.y, b.x - a.x, b.y - a.y).standardized(); }

bool KesAction_ZoomWithTool::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    // An event without an origin counts as Other and is refused by the next line.
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor && kind != KesSystemEventOriginKind_SceneTransitionEditor) return false;
    return context->settings()->tool() == KesTool_Zoom &&
           (event->type() == KesSystemEventType_PointerDown || event->type() == KesSystemEventType_SecondaryPointerDown);
}

KesSystemEventStreamPtr KesAction_ZoomWithTool::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                   KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    // The press gives the fixed corner of the band and the modifiers that choose a click's action.
    // Option for cancelling a drag is read from the later events instead.
    const KesSystemEventPtr F = stream->currentEvent();
    const KesInterfaceArrayPtr I0 = context->interfaces();
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_SecondaryPointerUp;
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        // A release that follows a drag reports a press count of 0, which tells it from a click.
        const bool isClick = event->pointerPressCount() != 0;
        if (event->type() == KesSystemEventType_PointerDragged) {
            if (event->isOptionPressed()) {
                // Setting the captured interfaces back removes the band, and leaving the loop here
                // means no request is made.
                delegate.setInterfaces(I0);
                break;
            }
            delegate.setInterfaces(KesInterfacesAfter(
                I0, {}, {KesInterface_SelectionRectangle::selectionRectangleWithRect(rectFromPoint(event->pointerPosition(), F->pointerPosition()))}));
            continue;
        }
        if (event->type() == KesSystemEventType_SecondaryPointerUp) {
            // A secondary release after a drag ends without zooming.
            delegate.setInterfaces(KesInterfacesAfter(I0, {}, {isClick ? KesInterface_Camera::interfaceForZoomOut() : nullptr}));
            break;
        }
        KesInterfacePtr request;
        // Shift is tested before Option, so a click with both held frames the target and does not
        // zoom out.
        if (isClick && F->isShiftPressed()) {
            const double flatness = event->transformer() ? event->transformer()->flatnessScale() : 1;
            const cg::Rect target = zoomTargetRectAtPoint(*context, event->pointerPosition(), flatness);
            // A null target leaves the request empty, but the release still ends the walk.
            if (!target.isNull()) request = KesInterface_Camera::interfaceForFocusingRect(target, false);
        } else if (isClick) {
            request = F->isOptionPressed() ? KesInterface_Camera::interfaceForZoomOut() : KesInterface_Camera::interfaceForZoomIn();
        } else if (!event->isOptionPressed()) {
            // The release of a drag frames the band; one under a unit on a side ends without zooming.
            const cg::Rect band = rectFromPoint(event->pointerPosition(), F->pointerPosition());
            // A press at (100, 100) released at (100.5, 180) spans 0.5 by 80, so it makes no
            // request.
            if (band.size.width >= 1 && band.size.height >= 1) request = KesInterface_Camera::interfaceForFocusingRect(band, false);
        }
        // Starting again from the captured interfaces takes the band away, whether or not there is
        // a request.
        delegate.setInterfaces(KesInterfacesAfter(I0, {}, {request}));
        break;
    }
    return nullptr;
}
