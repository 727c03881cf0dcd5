/*
 * Bends one segment of the edited path while the pointer is dragged. The press fixes the segment's
 * indices, the curve parameter and the navigator P; each later event projects the pointer into the
 * layer and asks P for a model in which the curve at that parameter is edited toward the target.
 * The bent path is then looked up in that model, only to draw the highlight and turn the cursor
 * along the curve.
 */
#include "commands/paths/KesAction_BezierEditSegment.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_BezierEditSegment::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings() || !event->origin()) return false;
    // A press with Command is refused, as is one with another tool than Select; the gizmo cast
    // also accepts classes derived from KesGizmo_BezierSegment.
    return event->origin()->originKind() == KesSystemEventOriginKind_SceneEditor && event->type() == KesSystemEventType_PointerDown &&
           !event->isCommandPressed() && context->settings()->tool() == KesTool_Select && KesEditedPathNavigatorInContext(*context) &&
           dynamic_cast<const KesGizmo_BezierSegment *>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_BezierEditSegment::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                        KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesSystemEventPtr press = stream->currentEvent();
    const auto H = std::dynamic_pointer_cast<const KesGizmo_BezierSegment>(press->gizmo());
    KES_ASSERT_CLASS(H, KesGizmo_BezierSegment, "KesGizmo_BezierSegment");
    const std::size_t i = H->pointIndex(), c = H->contourIndex();
    // The navigator comes from the gizmo, resolved in the context of the press, so the gizmo's
    // contour and point indices are used with the path it belongs to.
    const KesPathNavigatorPtr P = KesPathNavigatorOfGizmoInContext(*H, start);
    const KesLayerNavigatorPtr L = P->layerNavigator();
    KES_ASSERT(L != nullptr, "Requires the path of a bezier layer");

    const KesInterfaceArrayPtr I0 = start.interfaces();
    // Each call builds on the interfaces from before the press, so the new cursor and highlight
    // replace the previous pair.
    const auto show = [&](const KesInterfacePtr &cursor, const KesInterfacePtr &highlight) {
        delegate.setInterfaces(KesInterfacesAfter(I0, {}, {cursor, highlight}));
    };
    // The parameter under the press is kept for the whole drag.
    const double t = H->getParameterForPoint(press->pointerPosition(), context);
    show(KesInterface_Cursor::interfaceWithCursorResizeWithAngle(H->tangentAngleAtPoint(press->pointerPosition(), context)),
         KesInterface_BezierSegment::interfaceWithPathNavigator(P, P->segmentInContour(c, i), false));

    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    // The first event decides between click and drag; anything but a release, a modifier change
    // included, enters the loop.
    KesSystemEventPtr event = stream->nextEventMatchingMask(mask);
    // A click bends nothing.
    if (!event || event->type() == KesSystemEventType_PointerUp) return nullptr;
    // Needed only for the cursor: the tangent angle is found in layer coordinates, but the cursor
    // is shown in root parent space, where a rotated layer turns it.
    const ca::Transform3D toRootParent = L->transformToRootParentInContext(start);
    for (; event && event->type() != KesSystemEventType_PointerUp; event = stream->nextEventMatchingMask(mask)) {
        const KesPoint3D projected = L->intersectionPointWithRayCastThroughRootParentSpacePoint(event->pointerPosition(), start);
        // A pointer that cannot be projected onto the layer skips the step, so the last good shape
        // stays.
        if (KesPoint3DIsBad(projected)) continue;
        const KesPoint2D target{projected.x, projected.y};
        // Every step starts from the path as it was at the press.
        const KesModelPtr model = kes_cast<KesModel>(P->editSegmentInContour(c, i, t, target));
        if (!model) continue;
        // P keeps the shape from the press, so the highlight has to come from the same path in the
        // new model. P serves only as a fallback for drawing when the lookup fails.
        const auto bent = std::dynamic_pointer_cast<const KesPathNavigator>(P->equivalentNavigatorWithNewRootObject(model));
        const KesPathNavigatorPtr shown = bent ? bent : P;
        const KesCurve segment = shown->segmentInContour(c, i);
        // The angle is taken at the curve point closest to the pointer, since the pointer itself
        // need not lie on the curve.
        const KesPoint2D nearest = KesCurveClosestPointToPoint(segment, target);
        const double angle = KesTransformAngle(KesCurveTangentAngleAtPoint(segment, nearest), nearest, toRootParent);
        delegate.setModel(model);
        show(KesInterface_Cursor::interfaceWithCursorResizeWithAngle(angle), KesInterface_BezierSegment::interfaceWithPathNavigator(shown, segment, false));
    }
    // Registered once after the loop, so the whole drag is undone in one step.
    delegate.registerUndoWithName(QStringLiteral("Edit Bezier Path"));
    KesSendUsageEvent(QStringLiteral("edit_bezier_segment"));
    return nullptr;
}
