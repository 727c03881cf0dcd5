/*
 * Ends the event-target tool on a press or Escape and carries out the pick, if there is one. The
 * target comes from the same getSettings that draws the preview, so the press acts on what the
 * preview would choose at that point. The settings are reset first, whatever the outcome; after
 * that a scene target adds the event at once, and other targets lead to the menu of effects.
 */
#include "commands/events/KesAction_FinishAddingEventTarget.h"

#include "commands/events/KesAction_AddEvent.h"
#include "commands/events/KesAction_AddEventWithCommand.h"
#include "commands/events/KesAction_ContinueAddingEventTarget.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesGizmo_AddEvent.h"
#include "interaction/KesEvent.h"
#include "model/KesModelSettings.h"
#include "navigators/KesEventTarget.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

namespace {

bool isEscape(const KesSystemEvent &event) { return event.type() == KesSystemEventType_KeyDown && event.keyPressed() == 27; }

} // namespace

bool KesAction_FinishAddingEventTarget::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->settings() || context->settings()->tool() != KesTool_EventTarget) return false;
    return event->type() == KesSystemEventType_PointerDown || isEscape(*event);
}

KesSystemEventStreamPtr KesAction_FinishAddingEventTarget::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                              KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr && context->settings() != nullptr, "context.model != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const auto info = std::dynamic_pointer_cast<const KesEventAddingInfo>(context->settings()->eventAddingInfo());
    KesObjectPtr target;
    // Only the target is asked for, and it is picked from the old settings' info before the tool
    // is reset. Without info the target stays null.
    if (info) KesAction_ContinueAddingEventTarget::getSettings(nullptr, nullptr, &target, info, nullptr, event, context);
    // This comes before the early return so that Escape and a press on nothing also end the tool.
    // The local info keeps the source scene's name and cause available for the steps below.
    delegate.setSettings(context->settings()->replacingTool(KesTool_Select)->replacingEventAddingInfo(nullptr)->replacingImaginaryEvent(QString(), QString(), {0, 0}));
    // A target past this point implies that info is not null, since only the picking above sets
    // it.
    if (isEscape(*event) || !target) return nullptr;

    // A target that answers with a scene navigator is a scene; the symbol layer and the enclosing
    // symbol's placeholder go on to the menu.
    if (KesEventTarget::of(target.get())->sceneNavigator()) {
        auto data = ns::MutableDictionary::dictionary();
        data->setObject(ns::str(info->sceneName()), QStringLiteral("fromScene"));
        data->setObject(target, QStringLiteral("target"));
        data->setObject(info->cause(), QStringLiteral("cause"));
        // The add-event command's own routine does the adding; it takes the source scene by name,
        // and the target and cause as objects.
        KesAction_AddEventWithCommand::addEventWithEventData(data->copy(), stream, context, delegate);
        KesSendUsageEvent(QStringLiteral("add_event"));
        return nullptr;
    }
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(context->model())->navigatorToSceneWithName(info->sceneName());
    const KesLayerNavigatorPtr layer = KesAction_ContinueAddingEventTarget::causeLayerInScene(scene, info->cause());
    // Both remaining targets need the source scene: the symbol search runs only inside it, and the
    // placeholder belongs to a button made from one of its layers. So the scene is found here, and
    // its root layer stands in if the cause's layer is not.
    KES_ASSERT(layer != nullptr, "The picked target's source scene is in the model");
    KesAction_AddEvent::showEventMenuEffectWithGizmo(KesGizmo_AddEvent::gizmoWithLayerNavigator(layer)->hiddenText(), event, delegate, info->cause(), target,
                                                     event->pointerPosition(), info->pointerPosition());
    KesSendUsageEvent(QStringLiteral("show_add_event_effect_menu"));
    return nullptr;
}
