#pragma once
// A press on a layer's add-event button. Dragged more than 2 model units,
// it pulls the cable to whatever the pointer is over (see
// KesAction_ContinueAddingEventTarget::getSettings); released over a target,
// or clicked without dragging, it opens the add-event menu of the button's
// layer ("show_add_event_menu"): the causes, which for a scene or no target
// carry command 80, and for a symbol layer or the enclosing symbol open the
// effects. A drag released over nothing puts back the settings and
// interfaces of the press and sends nothing. No undo step. Only with the
// select tool: with a drawing tool the press draws.
//
// While the menu is open the interfaces are exactly the button without its
// label and the menu; the menu's closing sends command 142, which clears the
// imaginary connection whatever was chosen.

#include "editor/KesAction.h"
#include "interaction/KesInteractionForward.h"

#include <memory>

class KesInteractionSpaceTransformer;
class KesSystemEventOrigin;

class KesAction_AddEvent final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AddEvent"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The add-event menu of the button's layer for the target (null: only
    // the cause is chosen now, the target later), the button drawn pulled
    // from the old to the new pointer position. The items' command events
    // carry the origin and transformer.
    static void showEventMenuWithGizmo(const KesInterfacePtr &gizmo, KesActionDelegate &delegate, const KesObjectPtr &target, KesPoint3D newPointerPosition,
                                       KesPoint3D oldPointerPosition, const std::shared_ptr<const KesSystemEventOrigin> &origin,
                                       const std::shared_ptr<const KesInteractionSpaceTransformer> &transformer);
    // The menu of effects for the cause and a symbol-layer or
    // enclosing-symbol target.
    static void showEventMenuEffectWithGizmo(const KesInterfacePtr &gizmo, const KesSystemEventPtr &event, KesActionDelegate &delegate,
                                             const KesCausePtr &cause, const KesObjectPtr &target, KesPoint3D newPointerPosition,
                                             KesPoint3D oldPointerPosition);
};
