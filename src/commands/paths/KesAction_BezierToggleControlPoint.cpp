/*
 * Switches the pressed control point between sharp and round on a double press. The gizmo supplies
 * the indexes and, with the context, the navigator; the navigator returns the changed model, which
 * is set first and then registered for undo.
 */
#include "commands/paths/KesAction_BezierToggleControlPoint.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"

bool KesAction_BezierToggleControlPoint::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings() || !event->origin()) return false;
    const KesTool tool = context->settings()->tool();
    // Exactly two presses are needed. KesAction_BezierSelectControlPoint takes counts of 1 and 3,
    // so no single press event matches both actions.
    return event->origin()->originKind() == KesSystemEventOriginKind_SceneEditor && event->type() == KesSystemEventType_PointerDown &&
           event->pointerPressCount() == 2 && (tool == KesTool_Select || tool == KesTool_Bezier) &&
           dynamic_cast<const KesGizmo_BezierControlPoint *>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_BezierToggleControlPoint::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                               KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto H = std::dynamic_pointer_cast<const KesGizmo_BezierControlPoint>(stream->currentEvent()->gizmo());
    KES_ASSERT_CLASS(H, KesGizmo_BezierControlPoint, "KesGizmo_BezierControlPoint");
    // The path is found from the gizmo and the context. The predicate does not ask for a path in
    // point editing, so nothing here may assume one.
    const KesPathNavigatorPtr N = KesPathNavigatorOfGizmoInContext(*H, *context);
    const KesPathPointPtr &point = N->path()->contours().at(H->contourIndex())->points().at(H->pointIndex());
    delegate.setModel(kes_cast<KesModel>(N->togglePoint(point)));
    delegate.registerUndoWithName(QStringLiteral("Toggle Bezier Control Point"));
    // No stream is handed on, unlike after a selecting press.
    return nullptr;
}
