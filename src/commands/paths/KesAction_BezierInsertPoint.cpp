/*
 * Splits the pressed segment of the edited path at the curve parameter nearest the press. The
 * segment gizmo supplies the contour, the point index and the parameter, the navigator builds the
 * new model, and the press count decides whether the stream goes on to other commands.
 */
#include "commands/paths/KesAction_BezierInsertPoint.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"

bool KesAction_BezierInsertPoint::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings() || !event->origin()) return false;
    if (event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor || event->type() != KesSystemEventType_PointerDown) return false;
    // A single click inserts only with Option, a double click only without.
    if (event->pointerPressCount() == 1 && !event->isOptionPressed()) return false;
    // Counts of three or more pass both tests, with or without Option.
    if (event->pointerPressCount() == 2 && event->isOptionPressed()) return false;
    return context->settings()->tool() == KesTool_Select && KesEditedPathNavigatorInContext(*context) &&
           dynamic_cast<const KesGizmo_BezierSegment *>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_BezierInsertPoint::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                        KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesSystemEventPtr press = stream->currentEvent();
    // The same class was tested in canExecuteEventStream, so the cast succeeds for a stream that
    // was accepted there.
    const auto H = std::dynamic_pointer_cast<const KesGizmo_BezierSegment>(press->gizmo());
    KES_ASSERT_CLASS(H, KesGizmo_BezierSegment, "KesGizmo_BezierSegment");
    const KesPathNavigatorPtr N = KesEditedPathNavigatorInContext(*context);
    KES_ASSERT(N != nullptr, "Requires a path in point editing");
    // The gizmo turns the press into a position along the segment, so the pointer need not lie
    // exactly on the curve.
    const double t = H->getParameterForPoint(press->pointerPosition(), context);
    delegate.setModel(kes_cast<KesModel>(N->insertPointAtIndex(H->pointIndex(), H->contourIndex(), t)));
    // The undo step is registered before the stream is handed on, so the insertion is recorded
    // before a following command changes the model again.
    delegate.registerUndoWithName(QStringLiteral("Insert Point into Bezier Path"));
    KesSendUsageEvent(QStringLiteral("insert_point_into_bezier"));
    // After an Option-click the commands that follow see the new point under the pointer.
    return press->pointerPressCount() == 2 ? nullptr : delegate.updatedEventStream(stream);
}
