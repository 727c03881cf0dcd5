/*
 * Makes the event selection follow a press on the canvas, then passes the press on. The new
 * selection is worked out as a list of one event or none and compared with the model's, so the
 * model is replaced only on a real change. Later actions get the updated stream and can rely on
 * the selection made here.
 */
#include "commands/events/KesAction_SelectEvent.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesGizmo_SceneTransition.h"
#include "interaction/KesEvent.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_SelectEvent::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model() || !context->settings()) return false;
    // Presses from other views, or without an origin, leave the selection alone.
    if (!event->origin() || event->origin()->originKind() != KesSystemEventOriginKind_SceneEditor) return false;
    if (event->type() != KesSystemEventType_PointerDown || context->settings()->tool() != KesTool_Select) return false;
    if (context->model()->editedEvent()) return false;
    // No handle is accepted so that a press on empty canvas can clear the selection; a press on
    // another kind of handle is refused and keeps it.
    return !event->gizmo() || dynamic_cast<const KesGizmo_SceneTransition *>(event->gizmo().get()) != nullptr;
}

KesSystemEventStreamPtr KesAction_SelectEvent::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const auto *cable = dynamic_cast<const KesGizmo_SceneTransition *>(stream->currentEvent()->gizmo().get());
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(context->model());
    const bool selecting = cable && cable->eventNavigator();
    // The list replaces the whole selection, so pressing one cable deselects events selected
    // before.
    const KesModelEventSourceArray events = selecting ? KesModelEventSourceArray{cable->eventNavigator()->event()} : KesModelEventSourceArray{};
    // An unchanged selection keeps the model itself: a new model object ends
    // the editing of a text layer that the press goes on to.
    if (events != context->model()->selectedEvents()) {
        delegate.setModel(navigator->selectEvents(events));
        delegate.makeCurrentModelBaseForUndo();
    }
    // The usage event is sent even when the selection did not change.
    KesSendUsageEvent(selecting ? QStringLiteral("select_event") : QStringLiteral("deselect_event"));
    // The stream is updated after the model is set, because the double-click action reads the
    // selected transition from the model on the same press.
    return delegate.updatedEventStream(stream);
}
