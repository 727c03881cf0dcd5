/*
 * Flips the expanded state of one animation group, started either by a command or by a pointer
 * release on the group's bar. The test decides from the event alone for a command, but for a
 * release it may need the transformer and the context to find out where on the bar the pointer
 * was. Execution then reduces both ways in to one navigator, checks that it belongs to the
 * context's model, and installs the model it returns.
 */
#include "commands/timeline/KesAction_ToggleAnimationGroup.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/KesAssert.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"

bool KesAction_ToggleAnimationGroup::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event) return false;
    // Just the command number is tested here; whether its data is a group navigator comes out in
    // the assertion during execution.
    if (event->type() == KesSystemEventType_Command) return event->command() == KesCommand_ToggleAnimationGroup;
    if (event->type() != KesSystemEventType_PointerUp) return false;
    const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(event->gizmo().get());
    if (!bar) return false;
    // A second press counts anywhere on the bar, so this comes before the disclosure test and
    // needs no transformer.
    if (event->pointerPressCount() == 2) return true;
    const KesInteractionSpaceTransformer *transformer = event->transformer().get();
    if (!transformer) return false;
    // The pointer position is in model space while the disclosure area is tested in view space,
    // hence the conversion. Without a transformer a single click can't be placed and is refused.
    const KesPoint3D view = transformer->viewPointForModelPoint(event->pointerPosition());
    return bar->disclosureAreaContainsPoint(cg::Point(view.x, view.y), context, transformer);
}

KesSystemEventStreamPtr KesAction_ToggleAnimationGroup::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                           KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    KesAnimationGroupNavigatorPtr navigator;
    // A command carries its navigator as data, a release finds it through the bar under the
    // pointer. If neither gives one, the assertion below reports it.
    if (event->type() == KesSystemEventType_Command) navigator = kes_cast<KesAnimationGroupNavigator>(event->commandData());
    else if (const auto *bar = dynamic_cast<const KesGizmo_TimelineAnimationGroup *>(event->gizmo().get())) navigator = bar->animationGroupNavigator();
    KES_ASSERT(navigator != nullptr, "[animationGroupNavigator isKindOfClass: [KesAnimationGroupNavigator class]]");
    const KesModelNavigatorPtr parentModel = navigator->navigatorToParentModel();
    // The new model is built from the navigator's own root, so a navigator on an older model would
    // bring that model back and lose later edits. The comparison is by identity: an equal copy
    // doesn't pass.
    KES_ASSERT(parentModel && parentModel->model() == context->model(),
               "Root model of the animation group navigator should be the current model modified by this action, but isn't");
    delegate.setModel(kes_cast<KesModel>(navigator->toggleIsExpanded()));
    // Must follow setModel, since it is the current model that becomes the undo base.
    delegate.makeCurrentModelBaseForUndo();
    KesSendUsageEvent(QStringLiteral("toggle_animation_group"));
    return nullptr;
}
