/*
 * Moves the selected points and tangent ends of a path by the pointer's snapped offset. The press
 * supplies the gizmo, the layer and path navigators, the selection's bounds, the magnetic field
 * and the starting point, all of which stay fixed for the drag. Each event then snaps the pointer,
 * settles the symmetry intent and applies the whole offset since the press to the path as it was
 * at the start. A release without a drag changes the selection instead, and both ways meet in the
 * same cleanup and undo step.
 */
#include "commands/paths/KesAction_BezierMoveControlPoint.h"

#include "editor/KesContext.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesGeometry3D.h"
#include "geometry/KesMagneticField.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierStartExtending.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesDynamicType.h"

bool KesAction_BezierMoveControlPoint::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    // The very class, not a kind of it.
    return kind == KesSystemEventOriginKind_SceneEditor && event->type() == KesSystemEventType_PointerDown && event->gizmo() &&
           KesDynamicType(event->gizmo()) == typeid(KesGizmo_BezierControlPoint);
}

KesSystemEventStreamPtr KesAction_BezierMoveControlPoint::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                             KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesSystemEventPtr press = stream->currentEvent();
    const auto H = std::dynamic_pointer_cast<const KesGizmo_BezierControlPoint>(press->gizmo());
    KES_ASSERT_CLASS(H, KesGizmo_BezierControlPoint, "KesGizmo_BezierControlPoint");
    KesLayerNavigatorPtr L = H->pathNavigator()->layerNavigator();
    KES_ASSERT(L != nullptr, "Requires the path of a bezier layer");
    // The gizmo carries the navigator it was made with, so the layer is looked up again in the
    // context's model; edits would otherwise start from the gizmo's model. If the lookup finds
    // nothing, the gizmo's navigator stays.
    if (const auto current = std::dynamic_pointer_cast<const KesLayerNavigator>(L->equivalentNavigatorWithNewRootObject(start.model()))) L = current;
    const KesPathNavigatorPtr N = L->navigatorToPath();
    KES_ASSERT(N != nullptr, "Requires the path of a bezier layer");
    const KesPoint3D S = press->pointerPosition();
    if (KesPoint3DIsBad(S)) return nullptr;
    // The press in layer coordinates is the zero point for every offset below. It is not checked
    // here because a click does not need it.
    const KesPoint3D S1 = L->intersectionPointWithRayCastThroughRootParentSpacePoint(S, start);

    const KesInterfaceArrayPtr I0 = start.interfaces();
    std::vector<KesInterfacePtr> working = I0 ? *I0 : std::vector<KesInterfacePtr>{};
    // The start-extending button disappears while the points move.
    if (const auto button = std::dynamic_pointer_cast<const KesGizmo_BezierStartExtending>(N->startExtendingGizmo())) working.push_back(button->hidden());

    const std::uint64_t snapSettings = start.settings()->snapSettings();
    const bool singleHandle = N->isSelectedAHandleThatCanHaveOppositeHandle();
    const bool includesPoint = N->selectionIncludesControlPoint();
    // Rebuilds the list from working each time, so guides of the previous step vanish while the
    // hidden button stays. The hint follows the current modifiers and intent.
    const auto show = [&](const std::vector<KesInterfacePtr> &guides, long symmetry, std::uint64_t modifiers) {
        auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(working);
        interfaces->insert(interfaces->end(), guides.begin(), guides.end());
        interfaces->push_back(KesInterface_Hint::hintForMovingControlPoints(snapSettings, symmetry, singleHandle, includesPoint, modifiers));
        delegate.setInterfaces(interfaces);
    };
    show({}, KesSymmetryIntent_Keep, press->modifierKeysPressed());

    // A single handle, or a selection of handles alone, snaps as a tangent end; once a control
    // point is included, the selection snaps as points.
    const KesMagneticFieldPtr field =
        N->isSingleHandleSelected() || !N->selectionIncludesControlPoint()
            ? KesMagneticField::magneticFieldForMovingPathPointHandleInLayerNavigator(L, press->transformer(), &start)
            : KesMagneticField::magneticFieldForMovingControlPointSelectionInLayerNavigator(L, press->transformer(), &start);
    // Measured before anything moves, because the field is given the original bounds together with
    // the press and the current pointer.
    const cg::Rect B = N->boundsOfSelectedControlPointsInRootParentInContext(start);

    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged | KesSystemEventType_FlagsChanged;
    KesSystemEventPtr event = stream->nextEventMatchingMask(mask);
    // The end of the stream is handled like a release without Shift.
    if (!event || event->type() == KesSystemEventType_PointerUp) {
        // A click inside a multiple selection reduces it to the pressed part.
        if (!event || !event->isShiftPressed()) {
            // Both at() calls throw on an index outside the path, so the gizmo's indices have to
            // fit the path found above.
            const KesPathPointPtr &P = N->path()->contours().at(H->contourIndex())->points().at(H->pointIndex());
            delegate.setModel(kes_cast<KesModel>(N->updateSelectionUsingPoint(P, H->pointType(), false)));
        }
    } else {
        // Declared outside the loop so that a chosen intent outlasts the key that chose it.
        KesSymmetryIntent intent = KesSymmetryIntent_Keep;
        for (; event && event->type() != KesSystemEventType_PointerUp; event = stream->nextEventMatchingMask(mask)) {
            KesMagnetSettings flags = 0;
            if (!event->isCommandPressed()) flags |= KesMagnetSettings_Guides;
            if (event->isShiftPressed()) flags |= KesMagnetSettings_Limiting;
            if (!event->isControlPressed()) flags |= KesMagnetSettings_Grid;
            const KesPoint3D pointer = event->pointerPosition();
            std::vector<KesInterfacePtr> guides;
            KesPoint3D snapped = pointer;
            if (field) {
                // A selection with extent snaps as a rectangle, one without as a point. Two points
                // 40 apart give a width of 40 and take the first call; a lone point gives 0 by 0
                // and takes the second.
                snapped = B.size.width != 0 || B.size.height != 0
                              ? field->magnetizedPositionWhenMovingRect(B, S, pointer, &guides, flags, snapSettings)
                              : field->magnetizedPositionWhenMovingPoint({B.origin.x, B.origin.y}, S, pointer, &guides, flags, snapSettings);
            }
            if (event->isCommandPressed()) intent = KesSymmetryIntent_Break;
            else if (event->isOptionPressed()) intent = KesSymmetryIntent_Symmetric;
            // Tested last and without an else, so Control wins over the other two: Command and
            // Control together give Smooth, Command and Option give Break.
            if (event->isControlPressed()) intent = KesSymmetryIntent_Smooth;
            const KesPoint3D end = L->intersectionPointWithRayCastThroughRootParentSpacePoint(snapped, start);
            // Either bad point would spoil the offset, so the step is skipped and the last good
            // model and guides remain.
            if (KesPoint3DIsBad(end) || KesPoint3DIsBad(S1)) continue;
            // The offset is the total since the press, applied to the unmoved N. With S1 at (100,
            // 50) and steps ending at (104, 53) and (110, 60), the offsets are {4, 3} and {10,
            // 10}, so nothing is added twice.
            delegate.setModel(kes_cast<KesModel>(N->moveSelectionByOffset({end.x - S1.x, end.y - S1.y}, intent)));
            show(guides, intent, event->modifierKeysPressed());
        }
    }
    // Puts back the interfaces from before the press, which also brings the start-extending button
    // out of hiding.
    delegate.setInterfaces(I0);
    delegate.registerUndoWithName(QStringLiteral("Move Bezier Control Point"));
    KesSendUsageEvent(QStringLiteral("move_bezier_control_point"));
    return delegate.updatedEventStream(stream);
}
