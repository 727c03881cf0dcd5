/*
 * Turns a pointer press in the scene editor into a new end point of the path being extended, or
 * into a join with an existing end point. The press is snapped first, and the gizmo is then read
 * from the stream updated to the snapped position. A hit on a contour's first or last point
 * connects and ends the command at once. Another press appends a point and runs an event loop
 * until the release, in which the pointer sets the point's tangent. Each step of that loop appends
 * again to the navigator taken at the press, so the steps replace one another instead of piling up
 * points.
 */
#include "commands/paths/KesAction_BezierAppendControlPoint.h"

#include "commands/paths/KesEditedPath.h"
#include "commands/paths/KesPathDrawing.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

#include <algorithm>

bool KesAction_BezierAppendControlPoint::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                               KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context) return false;
    // An event with no origin is treated as Other and so refused by the next test.
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor || event->type() != KesSystemEventType_PointerDown) return false;
    // The tool is not consulted here; what counts is that the edited path is being extended and
    // still can be.
    const KesPathNavigatorPtr N = KesEditedPathNavigatorInContext(*context);
    return N && N->path()->isBeingExtended() && N->path()->canBeExtended();
}

KesSystemEventStreamPtr KesAction_BezierAppendControlPoint::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                               KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesPathNavigatorPtr N = KesEditedPathNavigatorInContext(start);
    KES_ASSERT(N != nullptr, "Requires a path in point editing");
    const KesLayerNavigatorPtr L = N->layerNavigator();
    const KesSystemEventPtr press = stream->currentEvent();
    // Settings are not required by canExecuteEventStream, so a context without them gives no snap
    // settings instead of failing.
    const KesSnapSettings snapSettings = start.settings() ? start.settings()->snapSettings() : 0;

    // Without a field the raw pointer position is used. No guides are collected for the press,
    // hence the null argument.
    const KesMagneticFieldPtr pressField = KesMagneticField::magneticFieldForAppendingControlPointInLayerNavigator(L, press->transformer(), &start);
    const KesPoint3D snappedPress = pressField ? pressField->magnetizedPoint(press->pointerPosition(), kKesPathDrawingLines, nullptr,
                                                                             KesPathDrawingPressFlags(*press), snapSettings)
                                               : press->pointerPosition();
    // Snapping can move the press onto another gizmo than the one under the raw pointer, so the
    // hit is taken from the updated stream and not from press.
    const KesSystemEventStreamPtr updated = delegate.updatedEventStream(stream, snappedPress);
    const KesSystemEventPtr hit = updated ? updated->currentEvent() : nullptr;

    if (const auto H = std::dynamic_pointer_cast<const KesGizmo_BezierControlPoint>(hit ? hit->gizmo() : nullptr)) {
        // The handle's point as an object of N's path.
        const KesPathContourArray &contours = N->path()->contours();
        // Both indices come from the gizmo and are checked against N's path; one out of range
        // gives null, and the press then adds a point.
        const KesPathContourPtr C = H->contourIndex() < contours.size() ? contours[H->contourIndex()] : nullptr;
        const KesPathPointPtr P = C && H->pointIndex() < C->points().size() ? C->points()[H->pointIndex()] : nullptr;
        if (P && C->isFirstOrLastPoint(P.get())) {
            KesModelPtr model = kes_cast<KesModel>(N->connectToControlPoint(P));
            // Selection is read before the join. With contour 0 alone selected, a press on an end
            // of contour 0 gives true, and one on an end of contour 1 gives false, which leaves
            // the fill alone.
            const KesPathContourSet &selected = N->path()->selectedContours();
            const bool onlySelected = selected.count() == 1 && selected.contains(C);
            // N still stands for the path before the join, so the path is looked up again in the
            // joined model to learn whether the contour is now closed.
            const auto connected = std::dynamic_pointer_cast<const KesPathNavigator>(N->equivalentNavigatorWithNewRootObject(model));
            const KesPathContourArray &after = connected ? connected->path()->contours() : KesPathContourArray{};
            // A one-point contour joined to itself stays open: no fill for it.
            const bool closed = H->contourIndex() < after.size() && after[H->contourIndex()]->isClosed();
            // The fill change is built on the joined model and replaces it, so the delegate gets
            // both in a single setModel and one undo step covers them.
            if (onlySelected && closed && connected && connected->layerNavigator()) {
                auto changes = ns::MutableDictionary::dictionary();
                changes->setObject(ns::num(true), QStringLiteral("fill_isVisible"));
                model = kes_cast<KesModel>(connected->layerNavigator()->changeAttributes(changes));
            }
            delegate.setModel(model);
            delegate.registerUndoWithName(QStringLiteral("Connect Control Point"));
            KesSendUsageEvent(QStringLiteral("connect_control_point"));
            return nullptr;
        }
    }

    // From here on the press adds a point. The ray cast gives the press in the layer's own
    // coordinates; a bad result ends the command before the model or the interfaces have been
    // touched.
    const KesPoint3D A = L->intersectionPointWithRayCastThroughRootParentSpacePoint(snappedPress, start);
    if (KesPoint3DIsBad(A)) return nullptr;
    // Zero tangents make the sharp point that a click without a drag leaves behind.
    delegate.setModel(kes_cast<KesModel>(N->appendPoint({A.x, A.y}, {0, 0})));

    // I0 is kept, null or not, to be put back at the end, while base is the copy each redraw
    // starts from, so guides of earlier steps do not collect.
    const KesInterfaceArrayPtr I0 = start.interfaces();
    const std::vector<KesInterfacePtr> base = I0 ? *I0 : std::vector<KesInterfacePtr>{};
    KesInterfacePtr hint = KesInterface_Hint::hintForBezierHandleWhenAddingPointWithModifierKeys(press->modifierKeysPressed());
    {
        auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(base);
        interfaces->push_back(hint);
        delegate.setInterfaces(interfaces);
    }
    const KesInterfacePtr pen = KesInterface_Cursor::interfaceWithCursorBezierAdd();
    // The field is built around the snapped press, where the point really lies, not around the raw
    // pointer.
    const KesMagneticFieldPtr handleField = KesMagneticField::magneticFieldForPlacingHandleOfControlPointInLayerNavigator(
        L, {snappedPress.x, snappedPress.y}, press->transformer(), &start);

    // FlagsChanged is in the mask so that pressing or letting go of a modifier snaps the tangent
    // again without a pointer move.
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    for (KesSystemEventPtr event = stream->nextEventMatchingMask(mask); event && event->type() != KesSystemEventType_PointerUp;
         event = stream->nextEventMatchingMask(mask)) {
        std::vector<KesInterfacePtr> guides;
        const KesPoint3D snapped = handleField ? handleField->magnetizedPoint(event->pointerPosition(), kKesPathDrawingLines, &guides,
                                                                              KesPathDrawingHandleFlags(*event), snapSettings)
                                               : event->pointerPosition();
        const KesPoint3D B = L->intersectionPointWithRayCastThroughRootParentSpacePoint(snapped, start);
        if (KesPoint3DIsBad(B)) continue;
        // The second argument is an offset from the point, not a position: with A at (10, 20) and
        // B at (13, 24) it is {3, 4}. Starting from N again keeps it to one new point.
        delegate.setModel(kes_cast<KesModel>(N->appendPoint({A.x, A.y}, {B.x - A.x, B.y - A.y})));
        auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(base);
        interfaces->insert(interfaces->end(), guides.begin(), guides.end());
        interfaces->push_back(KesInterface_BezierSegment::interfaceWithPathNavigator(N, KesCurveMake({A.x, A.y}, {A.x, A.y}, {B.x, B.y}, {B.x, B.y}), false));
        interfaces->push_back(pen);
        interfaces->push_back(hint);
        delegate.setInterfaces(interfaces);
    }
    // Reached after a click, a drag or the end of the stream alike, so the working overlays go and
    // one undo step is recorded in each case.
    delegate.setInterfaces(I0);
    delegate.registerUndoWithName(QStringLiteral("Add Bezier Control Point"));
    KesSendUsageEvent(QStringLiteral("add_bezier_control_point"));
    return nullptr;
}
