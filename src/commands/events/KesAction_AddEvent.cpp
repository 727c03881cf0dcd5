/*
 * Drives the add-event button from press to menu. While the pointer is dragged,
 * KesAction_ContinueAddingEventTarget works out the settings, interfaces and target for each
 * event, and these are shown through the delegate. At the end a target, or a click without a drag,
 * opens the event menu, while a drag that ends without a target puts back the state saved at the
 * press. The two menu methods replace the whole interface list with the pulled button and its
 * menu, and each hands the menu a KesCommand_CleanupAfterFloatingMenu event.
 */
#include "commands/events/KesAction_AddEvent.h"

#include "commands/KesCommandInterfaces.h"
#include "commands/events/KesAction_ContinueAddingEventTarget.h"
#include "editor/KesContext.h"
#include "editor/KesInterface_Requests.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesGizmo_AddEvent.h"
#include "interaction/KesEvent.h"
#include "model/KesCommand.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"

namespace {

// Asserts the type here so that callers can use the result without testing it.
KesGizmo_AddEventPtr addEventGizmoOf(const KesInterfacePtr &gizmo)
{
    const auto button = std::dynamic_pointer_cast<const KesGizmo_AddEvent>(gizmo);
    KES_ASSERT(button != nullptr, "gizmo is a KesGizmo_AddEvent");
    return button;
}

// The button drawn pulled from the old to the new position, without its label.
KesInterfacePtr shownButton(const KesGizmo_AddEventPtr &button, const KesObjectPtr &target, KesPoint3D newPosition, KesPoint3D oldPosition)
{
    // The offset is new minus old position: a pull from (100, 40) to (130, 60) gives {30, 20},
    // with the pointer passed as {130, 60}.
    return button->highlightedGizmoWithOffset({newPosition.x - oldPosition.x, newPosition.y - oldPosition.y}, {newPosition.x, newPosition.y}, target)
        ->hiddenText();
}

// The result holds just the given interfaces, whereas KesInterfacesAfter builds on the ones
// showing at the press.
KesInterfaceArrayPtr exactly(std::vector<KesInterfacePtr> interfaces) { return std::make_shared<const std::vector<KesInterfacePtr>>(std::move(interfaces)); }

} // namespace

bool KesAction_AddEvent::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // With a drawing tool a press draws, even one that starts on the selected layer's button.
    if (context && context->settings() && context->settings()->tool() != KesTool_Select) return false;
    // A missing context or missing settings does not refuse the press at this point;
    // executeEventStream asserts the context and its model.
    return event && event->type() == KesSystemEventType_PointerDown && dynamic_cast<const KesGizmo_AddEvent *>(event->gizmo().get()) != nullptr;
}

KesSystemEventStreamPtr KesAction_AddEvent::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr press = stream->currentEvent();
    const KesGizmo_AddEventPtr button = addEventGizmoOf(press->gizmo());
    // Settings and interfaces are both saved because the drag overwrites both.
    const KesModelSettingsPtr settings0 = context->settings();
    const KesInterfaceArrayPtr interfaces0 = context->interfaces();
    const KesPoint3D start = press->pointerPosition();
    delegate.setInterfaces(KesInterfacesAfter(interfaces0, {}, {button->highlightedGizmoWithOffset({0, 0}, {start.x, start.y}, nullptr)}));

    // The scene is required because its name goes into the adding info of each drag step.
    const KesSceneNavigatorPtr sourceScene = button->layerNavigator()->navigatorToParentScene();
    KES_ASSERT(sourceScene != nullptr, "The add-event button's layer belongs to a scene");
    const QString sourceName = sourceScene->scene()->name();

    // Flag changes are included, so pressing or letting go of a modifier key during a drag works
    // out the target again without a pointer move.
    constexpr std::uint64_t mask = KesSystemEventType_PointerDown | KesSystemEventType_PointerUp | KesSystemEventType_PointerDragged |
                                   KesSystemEventType_PointerMoved | KesSystemEventType_FlagsChanged;
    // Starts as the press, so there is a valid position, origin and transformer even if the stream
    // ends at once.
    KesSystemEventPtr release = press;
    KesObjectPtr target;
    bool dragged = false;
    while (const KesSystemEventPtr event = stream->nextEventMatchingMask(mask)) {
        release = event;
        // Leaves before the target is worked out, so the target is that of the last drag step,
        // while the menu is placed with the release's own position.
        if (event->type() == KesSystemEventType_PointerUp) break;
        // Movement of up to 2 units from the start still counts as a click: from (10, 10), a move
        // to (11, 11) is about 1.41 and skipped, one to (13, 10) is 3 and starts the drag. Coming
        // back within that distance later does not undo it; the last target and dragged both stay.
        if (KesPoint3DDistance(event->pointerPosition(), start) <= 2.0) continue;
        // The cause is null because it is only chosen later, from the menu.
        const auto info = KesEventAddingInfo::eventAddingInfoWithCause(nullptr, sourceName, start);
        KesModelSettingsPtr settings;
        KesInterfaceArrayPtr interfaces;
        KesAction_ContinueAddingEventTarget::getSettings(&settings, &interfaces, &target, info, button, event, context);
        delegate.setSettings(settings);
        delegate.setInterfaces(interfaces);
        dragged = true;
    }

    // A plain click opens the menu with a null target. Only a real drag that ended without a
    // target is cancelled.
    if (target || !dragged) {
        showEventMenuWithGizmo(button, delegate, target, release->pointerPosition(), start, release->origin(), release->transformer());
        KesSendUsageEvent(QStringLiteral("show_add_event_menu"));
    } else {
        // Undoes what the drag steps showed; no menu opens and no usage event is sent.
        delegate.setInterfaces(interfaces0);
        delegate.setSettings(settings0);
    }
    return nullptr;
}

void KesAction_AddEvent::showEventMenuWithGizmo(const KesInterfacePtr &gizmo, KesActionDelegate &delegate, const KesObjectPtr &target,
                                                KesPoint3D newPointerPosition, KesPoint3D oldPointerPosition,
                                                const std::shared_ptr<const KesSystemEventOrigin> &origin,
                                                const std::shared_ptr<const KesInteractionSpaceTransformer> &transformer)
{
    const KesGizmo_AddEventPtr button = addEventGizmoOf(gizmo);
    // The third argument is true when there is no target, which is the plain click case.
    const std::vector<KesMenuItemPtr> items = KesEventNavigator::menuItemsForAddEventsForLayer(button->layerNavigator(), target, !target, origin, transformer);
    // The menu is tied to the button itself, although the list below shows its pulled copy.
    const auto menu = KesInterface_FloatingMenu::menuWithItems(items, button, nullptr, nullptr, KesSystemEvent::eventWithCommand(KesCommand_CleanupAfterFloatingMenu));
    delegate.setInterfaces(exactly({shownButton(button, target, newPointerPosition, oldPointerPosition), menu}));
}

// The counterpart of showEventMenuWithGizmo for when the cause is already known: the items offer
// effects for that cause and target.
void KesAction_AddEvent::showEventMenuEffectWithGizmo(const KesInterfacePtr &gizmo, const KesSystemEventPtr &event, KesActionDelegate &delegate,
                                                      const KesCausePtr &cause, const KesObjectPtr &target, KesPoint3D newPointerPosition,
                                                      KesPoint3D oldPointerPosition)
{
    const KesGizmo_AddEventPtr button = addEventGizmoOf(gizmo);
    const std::vector<KesMenuItemPtr> items =
        KesEventNavigator::menuItemsForChoosingEffectWhenAddingEventFromLayerNavigator(button->layerNavigator(), cause, target);
    // Built once, so that the menu is tied to the very object that is shown, and not to the
    // original button.
    const KesInterfacePtr shown = shownButton(button, target, newPointerPosition, oldPointerPosition);
    const auto menu = KesInterface_FloatingMenu::menuWithItems(items, shown, event, nullptr, KesSystemEvent::eventWithCommand(KesCommand_CleanupAfterFloatingMenu));
    delegate.setInterfaces(exactly({shown, menu}));
}
