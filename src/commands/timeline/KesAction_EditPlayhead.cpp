/*
 * Opens a value editor for a playhead that is double-clicked. canExecuteEventStream accepts the
 * whole family of playheads, and executeEventStream then looks at the exact class to choose
 * between an editor for the time and one for the master value. The choice is passed to the
 * delegate as an interface request; model and settings are left alone.
 */
#include "commands/timeline/KesAction_EditPlayhead.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_EditValueInTimeline.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"

#include <typeinfo>

bool KesAction_EditPlayhead::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !event->origin()) return false;
    const KesSystemEventOriginKind kind = event->origin()->originKind();
    if (kind != KesSystemEventOriginKind_AnimationEditor && kind != KesSystemEventOriginKind_HookEditor && kind != KesSystemEventOriginKind_TransitionEditor)
        return false;
    // The press count is 2 on the second press, so the first press of a double click is not taken
    // here. The cast also accepts classes derived from the timeline playhead.
    return event->type() == KesSystemEventType_PointerDown && event->pointerPressCount() == 2 &&
           dynamic_cast<const KesGizmo_TimelinePlayhead *>(event->gizmo().get()) != nullptr;
}

KesSystemEventStreamPtr KesAction_EditPlayhead::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                   KesActionDelegate &delegate)
{
    const KesPointerTargetPtr &gizmo = stream->currentEvent()->gizmo();
    KesInterfacePtr request;
    const KesPointerTarget *target = gizmo.get();
    // Compares exact classes, because a dynamic_cast to the timeline playhead would also match a
    // class derived from it and ask for the wrong editor. The null test comes first, since typeid
    // on a dereferenced null pointer throws.
    if (target && typeid(*target) == typeid(KesGizmo_TimelinePlayhead))
        request = KesInterface_EditPlayheadTime::interfaceWithPlayhead(std::dynamic_pointer_cast<const KesGizmo_TimelinePlayhead>(gizmo));
    else if (target && typeid(*target) == typeid(KesGizmo_HookPlayhead))
        request = KesInterface_EditPlayheadValue::interfaceWithPlayhead(std::dynamic_pointer_cast<const KesGizmo_HookPlayhead>(gizmo));
    // The request is combined with the interfaces the context already has, or with null when there
    // is no context.
    delegate.setInterfaces(KesInterfacesAfter(context ? context->interfaces() : nullptr, {}, {request}));
    return nullptr;
}
