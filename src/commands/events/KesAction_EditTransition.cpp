/*
 * Opens a magic-move transition for editing on a double click on its cable. The test reads the
 * selected transition from the model, while execution takes the event from the pressed cable; the
 * two agree because the event selection has already handled the same press. Model and settings
 * then change together, so the edited event and the transition mode stay in step.
 */
#include "commands/events/KesAction_EditTransition.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "handles/KesGizmo_SceneTransition.h"
#include "interaction/KesEffectTransition_MagicMove.h"
#include "interaction/KesEvent.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesEventNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"

bool KesAction_EditTransition::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || !context || !context->model()) return false;
    // The count must be exactly 2, so a single press or a third quick one does not match.
    if (event->type() != KesSystemEventType_PointerDown || event->pointerPressCount() != 2) return false;
    if (!dynamic_cast<const KesGizmo_SceneTransition *>(event->gizmo().get())) return false;
    const KesEventNavigatorPtr selected = KesModelNavigator::navigatorWithModel(context->model())->navigatorToSelectedTransition();
    // The cast also fails for a null effect, which leaves such an event unedited.
    return selected && dynamic_cast<const KesEffectTransition_MagicMove *>(selected->event()->effect().get()) != nullptr;
}

KesSystemEventStreamPtr KesAction_EditTransition::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                     KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->settings() != nullptr, "context.settings != nil");
    const auto cable = std::dynamic_pointer_cast<const KesGizmo_SceneTransition>(stream->currentEvent()->gizmo());
    const KesEventNavigatorPtr &eventNavigator = cable->eventNavigator();
    KES_ASSERT(eventNavigator != nullptr, "cable.eventNavigator != nil");
    const KesModelPtr model = KesModelNavigator::navigatorWithModel(context->model())->selectAndEditEvent(eventNavigator->event());
    delegate.setSettings(context->settings()->replacingUIMode(KesUIMode_Transition)->replacingTimeForAllScenes(0));
    delegate.setModel(model);
    // This has to follow setModel, since it is the model just set that becomes the undo base.
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("edit_transition"));
    return nullptr;
}
