/*
 * Starts a new contour in the path being edited from one press, and pulls out the new point's
 * handle while the pointer is dragged. The press is snapped and cast into the layer as anchor A;
 * each usable drag position becomes B, and the contour is built again from A and the offset B - A.
 * The navigator and context taken at the press serve the whole gesture. When the loop ends, the
 * overlays are cleared, the tool becomes Select and a single undo step is registered.
 */
#include "commands/paths/KesAction_BezierAddContour.h"

#include "commands/paths/KesEditedPath.h"
#include "commands/paths/KesPathDrawing.h"
#include "editor/KesContext.h"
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
#include "model/KesTool.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_BezierAddContour::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings()) return false;
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor || event->type() != KesSystemEventType_PointerDown) return false;
    // With a tool other than Bezier, Option must be held at the press.
    if (context->settings()->tool() != KesTool_Bezier && !event->isOptionPressed()) return false;
    // The cast is also null when there is no gizmo, so a press on bare canvas passes while one on
    // a control point is refused.
    return KesEditedPathNavigatorInContext(*context) && !dynamic_cast<const KesGizmo_BezierControlPoint *>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_BezierAddContour::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                       KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesContext &start = *context;
    const KesPathNavigatorPtr N = KesEditedPathNavigatorInContext(start);
    KES_ASSERT(N != nullptr, "Requires a path in point editing");
    const KesLayerNavigatorPtr L = N->layerNavigator();
    const KesSystemEventPtr press = stream->currentEvent();
    const KesSnapSettings snapSettings = start.settings()->snapSettings();

    const KesMagneticFieldPtr pressField = KesMagneticField::magneticFieldForAppendingControlPointInLayerNavigator(L, press->transformer(), &start);
    const KesPoint3D snappedPress = pressField ? pressField->magnetizedPoint(press->pointerPosition(), kKesPathDrawingLines, nullptr,
                                                                             KesPathDrawingPressFlags(*press), snapSettings)
                                               : press->pointerPosition();
    const KesPoint3D A = L->intersectionPointWithRayCastThroughRootParentSpacePoint(snappedPress, start);
    // Leaving here comes before any delegate call, so a press that misses the layer's plane
    // changes nothing.
    if (KesPoint3DIsBad(A)) return nullptr;
    // The zero offset serves a click without a drag.
    delegate.setModel(kes_cast<KesModel>(N->addContourAtPosition({A.x, A.y}, {0, 0})));

    const KesInterfaceArrayPtr I0 = start.interfaces();
    const std::vector<KesInterfacePtr> base = I0 ? *I0 : std::vector<KesInterfacePtr>{};
    const KesPoint3D p = press->pointerPosition();
    // Built around the raw press position, not the snapped one.
    const KesMagneticFieldPtr handleField =
        KesMagneticField::magneticFieldForPlacingHandleOfControlPointInLayerNavigator(L, {p.x, p.y}, press->transformer(), &start);
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    // A null event ends the loop like a release, and both go on to the undo step. The release
    // position itself is not read; the last usable drag decides the handle.
    for (KesSystemEventPtr event = stream->nextEventMatchingMask(mask); event && event->type() != KesSystemEventType_PointerUp;
         event = stream->nextEventMatchingMask(mask)) {
        std::vector<KesInterfacePtr> guides;
        const KesPoint3D snapped = handleField ? handleField->magnetizedPoint(event->pointerPosition(), kKesPathDrawingLines, &guides,
                                                                              KesPathDrawingHandleFlags(*event), snapSettings)
                                               : event->pointerPosition();
        const KesPoint3D B = L->intersectionPointWithRayCastThroughRootParentSpacePoint(snapped, start);
        // The model and overlays of the last usable position stay in place.
        if (KesPoint3DIsBad(B)) continue;
        // With A = (10, 20) and B = (40, 60) the offset is (30, 40). The call goes to the N from
        // the press, not to a navigator of the updated model.
        delegate.setModel(kes_cast<KesModel>(N->addContourAtPosition({A.x, A.y}, {B.x - A.x, B.y - A.y})));
        auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>(base);
        interfaces->insert(interfaces->end(), guides.begin(), guides.end());
        // Doubling A and B makes the curve a straight line between them. Starting from base each
        // time drops the previous position's guides and line.
        interfaces->push_back(KesInterface_BezierSegment::interfaceWithPathNavigator(N, KesCurveMake({A.x, A.y}, {A.x, A.y}, {B.x, B.y}, {B.x, B.y}), false));
        delegate.setInterfaces(interfaces);
    }

    // The Select tool's cursor goes with the tool change.
    auto interfaces = std::make_shared<std::vector<KesInterfacePtr>>();
    const auto selectCursor = KesInterface_Cursor::interfaceWithCursorForTool(KesTool_Select);
    // Filtering base, not the latest overlays, also removes the drag's guides and handle line.
    for (const KesInterfacePtr &i : base)
        if (!(selectCursor && i && i->isEqual(selectCursor.get()))) interfaces->push_back(i);
    delegate.setInterfaces(interfaces);
    delegate.setSettings(start.settings()->replacingTool(KesTool_Select));
    delegate.registerUndoWithName(QStringLiteral("Create New Contour in Bezier"));
    KesSendUsageEvent(QStringLiteral("create_new_contour_in_bezier"));
    return nullptr;
}
