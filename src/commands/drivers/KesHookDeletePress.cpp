/*
 * Follows the pointer from press to release and tells whether it ended on a title's delete
 * control. For each event it repeats the hit test and rebuilds the hover feedback with pressed
 * copies of the titles. The last feedback stays on display when it returns, so the caller has to
 * save the interfaces beforehand and restore them.
 */
#include "commands/drivers/KesHookDeletePress.h"

#include "commands/KesCommandInterfaces.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "timelines/core/gizmos/KesGizmo_HookTitle.h"

bool KesRunHookDeletePress(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate,
                           const KesGizmo_HookTitle &title, bool (*isOfPressedKind)(const KesInterface *))
{
    // The gizmos are collected once, at the press, and serve the whole loop; without an origin the
    // list stays empty.
    const KesSystemEventPtr press = stream->currentEvent();
    std::vector<KesInterfacePtr> gizmos;
    if (press->origin())
        for (const KesPointerTargetPtr &g : press->origin()->gizmosForContext(context))
            if (auto i = std::dynamic_pointer_cast<const KesInterface>(g)) gizmos.push_back(std::move(i));
    // Each round adds its feedback to this starting list, not to the previous round's, so feedback
    // does not pile up.
    const KesInterfaceArrayPtr interfaces0 = context->interfaces();

    bool inside = false;
    // The press goes through the loop body first, so the pressed look appears before the pointer
    // moves.
    KesSystemEventPtr event = press;
    constexpr std::uint64_t mask = KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged;
    while (event) {
        const KesInteractionSpaceTransformer *transformer = event->transformer().get();
        const KesPoint3D p = event->pointerPosition();
        const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(p) : p;
        // Overwritten by each event, and the release passes through here before the break, so its
        // position decides the answer.
        inside = title.deleteViewRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
        std::vector<KesInterfacePtr> feedback = title.hoverFeedbackGizmosWithExistingGizmos(gizmos, p, context, transformer);
        for (KesInterfacePtr &shown : feedback)
            if (isOfPressedKind(shown.get()))
                if (const auto *t = dynamic_cast<const KesGizmo_HookTitle *>(shown.get())) shown = t->deletePressed();
        delegate.setInterfaces(KesInterfacesAfter(interfaces0, {&feedback}));
        if (event->type() == KesSystemEventType_PointerUp) break;
        event = stream->nextEventMatchingMask(mask);
    }
    return inside;
}
