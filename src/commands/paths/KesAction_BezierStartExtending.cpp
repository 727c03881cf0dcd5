/*
 * Answers a press on the start-extending gizmo by having the edited path's navigator produce a
 * model that extends from the gizmo's point. The new model is set and made the undo base before
 * the release is taken from the stream, and the updated stream is returned last.
 */
#include "commands/paths/KesAction_BezierStartExtending.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesGizmo_BezierStartExtending.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "platform/core/KesAssert.h"

bool KesAction_BezierStartExtending::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings() || !event->origin()) return false;
    // The Select tool is the only one accepted here, and both an edited path and the gizmo are
    // required, as execution asserts each of them.
    return event->origin()->originKind() == KesSystemEventOriginKind_SceneEditor && event->type() == KesSystemEventType_PointerDown &&
           context->settings()->tool() == KesTool_Select && KesEditedPathNavigatorInContext(*context) &&
           dynamic_cast<const KesGizmo_BezierStartExtending *>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_BezierStartExtending::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const auto H = std::dynamic_pointer_cast<const KesGizmo_BezierStartExtending>(stream->currentEvent()->gizmo());
    KES_ASSERT_CLASS(H, KesGizmo_BezierStartExtending, "KesGizmo_BezierStartExtending");
    const KesPathNavigatorPtr N = KesEditedPathNavigatorInContext(*context);
    KES_ASSERT(N != nullptr, "Requires a path in point editing");
    // The point is looked up through the gizmo's own navigator, contour index first, while the
    // change itself is made by the edited path's navigator.
    const KesPathPointPtr point = KesPathNavigatorOfGizmoInContext(*H, *context)->path()->contours().at(H->contourIndex())->points().at(H->pointIndex());
    delegate.setModel(kes_cast<KesModel>(N->startExtendingFromPoint(point)));
    delegate.makeCurrentModelBaseForUndo();
    // The click is taken whole: its release goes with the press.
    if (stream->currentEvent()->type() == KesSystemEventType_PointerDown) stream->nextEventMatchingMask(KesSystemEventType_PointerUp);
    KesSendUsageEvent(QStringLiteral("bezier_start_extending"));
    return delegate.updatedEventStream(stream);
}
