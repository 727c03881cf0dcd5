#pragma once
// While the event-target tool is on (after an add-event menu item was chosen
// without a target), every pointer move and modifier change draws the cable
// from the layer's add-event button to the pointer, the imaginary connection
// to the scene under it and the picking hint, and ends the walk, so no other
// handle is hovered meanwhile. No undo step, no usage event.
//
// getSettings is the target picking the button's own drag shares: under the
// pointer, the placeholder of the enclosing symbol wins over a symbol layer
// of the source scene, and that over another scene. Within 2 model units of
// where the cable starts the pointer counts as at the start.

#include "editor/KesAction.h"

#include <memory>

class KesEventAddingInfo;
class KesGizmo_AddEvent;
class KesLayerNavigator;
class KesSceneNavigator;
class KesCause;

class KesAction_ContinueAddingEventTarget final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_ContinueAddingEventTarget"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // The picking for the info at the event's pointer. With no button given,
    // the button of the info's cause layer in the info's scene is made. Each
    // answer is written through its pointer unless that is null: the
    // context's settings with the imaginary connection set or cleared, the
    // context's interfaces followed by the highlighted button and the hint,
    // and the target (a KesEventTarget, or null).
    static void getSettings(KesModelSettingsPtr *settings, KesInterfaceArrayPtr *interfaces, KesObjectPtr *target,
                            const std::shared_ptr<const KesEventAddingInfo> &info, std::shared_ptr<const KesGizmo_AddEvent> gizmo,
                            const KesSystemEventPtr &event, const KesContext *context);

    // The layer a cause belongs to in the scene: the layer its name names, or
    // the scene's root layer for a cause of the scene itself (a timer, a key,
    // a command received) or a name the scene no longer has.
    static std::shared_ptr<const KesLayerNavigator> causeLayerInScene(const std::shared_ptr<const KesSceneNavigator> &scene,
                                                                      const std::shared_ptr<const KesCause> &cause);
};
