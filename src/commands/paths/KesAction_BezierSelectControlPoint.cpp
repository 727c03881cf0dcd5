/*
 * Turns a pointer press in the scene editor into a change of the point selection. A press on a
 * control point gizmo is settled at once from the gizmo's navigator and indexes; any other press
 * clears the selection and then reads further events from the stream until the release. Each
 * result is a whole model handed to the delegate, and the last one becomes the undo base before
 * the updated stream is returned.
 */
#include "commands/paths/KesAction_BezierSelectControlPoint.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/paths/KesAction_StopEditingLayerPath.h"
#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>

bool KesAction_BezierSelectControlPoint::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                               KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    // An event without an origin counts as Other, which the next test refuses.
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    if (kind != KesSystemEventOriginKind_SceneEditor || event->type() != KesSystemEventType_PointerDown) return false;
    // A double click is the sharp/smooth toggle's.
    if (event->pointerPressCount() != 1 && event->pointerPressCount() != 3) return false;
    const KesTool tool = context->settings()->tool();
    if (tool != KesTool_Select && tool != KesTool_Bezier) return false;
    // Either a control point gizmo or a path in point editing is enough. Execution relies on this:
    // without the gizmo it asserts that there is an edited path.
    return dynamic_cast<const KesGizmo_BezierControlPoint *>(event->gizmo().get()) || KesEditedPathNavigatorInContext(*context);
}

KesSystemEventStreamPtr KesAction_BezierSelectControlPoint::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                               KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const bool shift = event->isShiftPressed();

    if (const auto H = std::dynamic_pointer_cast<const KesGizmo_BezierControlPoint>(event->gizmo())) {
        const KesPathNavigatorPtr &N = H->pathNavigator();
        if (event->pointerPressCount() == 3) {
            delegate.setModel(kes_cast<KesModel>(N->selectAll()));
            delegate.makeCurrentModelBaseForUndo();
            return nullptr;
        }
        const KesPathPointPtr &P = N->path()->contours().at(H->contourIndex())->points().at(H->pointIndex());
        // One bit per part of the point: a pointType() of 2 gives the mask 4, tested against the
        // point's selection bits.
        const std::uint64_t bit = std::uint64_t(1) << H->pointType();
        // A press on a part already selected keeps the whole selection for the drag.
        const bool keep = !shift && (P->selection() & bit);
        // With Shift held, keep is false, so a selected part still reaches
        // updateSelectionUsingPoint and can be flipped. Keeping puts the same path back through
        // replaceWith.
        delegate.setModel(kes_cast<KesModel>(keep ? N->replaceWith(N->path()) : N->updateSelectionUsingPoint(P, H->pointType(), shift)));
        KesSendUsageEvent(QStringLiteral("select_bezier_control_point"));
        delegate.makeCurrentModelBaseForUndo();
        return delegate.updatedEventStream(stream);
    }

    // N stays the navigator of the press for the whole gesture and is not renewed after setModel.
    const KesPathNavigatorPtr N = KesEditedPathNavigatorInContext(*context);
    KES_ASSERT(N != nullptr, "Requires a path in point editing");
    const KesModelPtr cleared = kes_cast<KesModel>(N->updateSelectionUsingPoints({}, shift));
    delegate.setModel(cleared);
    // The interfaces from before the drag. Each step adds its rectangle to this list and not to
    // the previous step's, so one rectangle shows at a time.
    const KesInterfaceArrayPtr I0 = context->interfaces();
    const KesPoint3D p = event->pointerPosition();
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    KesSystemEventPtr next = stream->nextEventMatchingMask(mask);
    // A stream that ends without a release is treated as a release.
    if (!next || next->type() == KesSystemEventType_PointerUp) {
        // Stopped from the cleared model, so no hidden point selection is left
        // for the next time the path is edited.
        const KesContextPtr clearedContext = context->replacingModel(cleared);
        KesAction_StopEditingLayerPath::executeEventStream(stream, clearedContext.get(), delegate);
    } else {
        while (next && next->type() != KesSystemEventType_PointerUp) {
            const KesPoint3D q = next->pointerPosition();
            // The corner is the smaller of each coordinate, so the drag may go in any direction:
            // from (10, 40) to (4, 50) the rectangle is at (4, 40), 6 wide and 10 high.
            const cg::Rect R(std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y));
            delegate.setInterfaces(KesInterfacesAfter(I0, {}, {KesInterface_SelectionRectangle::selectionRectangleWithRect(R)}));
            // Computed from the selection at the press each time, so a point the shrinking
            // rectangle leaves goes back to its earlier state, and Shift does not flip it again at
            // every move.
            const KesObjectPtr selected = N->updateSelectionUsingPoints(N->pathPointsInRect(R, *context), shift);
            KES_ASSERT_CLASS(selected, KesModel, "KesModel");
            delegate.setModel(kes_cast<KesModel>(selected));
            next = stream->nextEventMatchingMask(mask);
        }
    }
    // Takes the last selection rectangle away.
    delegate.setInterfaces(I0);
    KesSendUsageEvent(QStringLiteral("select_bezier_control_point"));
    delegate.makeCurrentModelBaseForUndo();
    return delegate.updatedEventStream(stream);
}
