/*
 * Toggles a keyframe on a driven attribute with a single press. Unlike the delete controls it
 * follows no pointer: the model changes at once and the release is not waited for. The gizmo
 * supplies the attribute's navigator, and its parent layer builds the new model.
 */
#include "commands/drivers/KesAction_ToggleHookKeyframe.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesModel.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "timelines/core/gizmos/KesGizmo_HookKeyframeToggle.h"

bool KesAction_ToggleHookKeyframe::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // The whole gizmo counts as the control, so there is no rectangle test.
    return event && event->type() == KesSystemEventType_PointerDown && dynamic_cast<const KesGizmo_HookKeyframeToggle *>(event->gizmo().get()) != nullptr;
}

KesSystemEventStreamPtr KesAction_ToggleHookKeyframe::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                        KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    // Used without a null check, which relies on canExecuteEventStream having accepted this same
    // event.
    const auto *toggle = dynamic_cast<const KesGizmo_HookKeyframeToggle *>(stream->currentEvent()->gizmo().get());
    const KesLayerAttributeNavigatorPtr &hook = toggle->hookNavigator();
    // The layer chooses between adding and removing from the context it is given; nothing here
    // knows which of the two happened, so the undo name and usage event are the same for both.
    const auto model = kes_cast<KesModel>(hook->parentLayer()->toggleKeyframeForAttribute(hook->attribute()->name(), *context));
    KES_ASSERT(model != nullptr, "[model isKindOfClass: KesModel.class]");
    delegate.setModel(model);
    delegate.registerUndoWithName(QStringLiteral("Toggle Keyframe"));
    KesSendUsageEvent(QStringLiteral("toggle_hook_keyframe"));
    return nullptr;
}
