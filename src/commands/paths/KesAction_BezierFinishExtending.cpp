/*
 * Ends the extending of the edited path when its finish marker is pressed. The model without the
 * extending state is set and made the undo base, the release is taken from the stream, and the
 * stream is handed back updated.
 */
#include "commands/paths/KesAction_BezierFinishExtending.h"

#include "commands/paths/KesEditedPath.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesGizmo_BezierFinishExtending.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "model/KesTool.h"
#include "platform/core/KesAssert.h"

bool KesAction_BezierFinishExtending::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings()) return false;
    const KesSystemEventOriginKind kind = event->origin() ? event->origin()->originKind() : KesSystemEventOriginKind_Other;
    return kind == KesSystemEventOriginKind_SceneEditor && event->type() == KesSystemEventType_PointerDown &&
           context->settings()->tool() == KesTool_Select && dynamic_cast<const KesGizmo_BezierFinishExtending *>(event->gizmo().get()) &&
           KesEditedPathNavigatorInContext(*context);
}

KesSystemEventStreamPtr KesAction_BezierFinishExtending::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                            KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr, "context != nil");
    const KesPathNavigatorPtr N = KesEditedPathNavigatorInContext(*context);
    KES_ASSERT(N != nullptr, "Requires a path in point editing");
    // canExecuteEventStream has found this navigator already, so the assertion holds when the
    // context is the same.
    delegate.setModel(kes_cast<KesModel>(N->finishExtending()));
    // Has to follow setModel, since it is the current model that becomes the base; called earlier
    // it would take the path still being extended.
    delegate.makeCurrentModelBaseForUndo();
    // The event is read only to remove it, so later commands do not meet a release without its
    // press.
    stream->nextEventMatchingMask(KesSystemEventType_PointerUp);
    KesSendUsageEvent(QStringLiteral("bezier_finish_extending"));
    return delegate.updatedEventStream(stream);
}
