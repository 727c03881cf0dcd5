/*
 * Deletes the selection of the view in which the delete key was released. The event's origin does
 * double duty: it admits the event, and then it picks the deletion method, since the three editors
 * keep different kinds of selection. Each method yields a model, and comparing it with the current
 * one tells whether anything was deleted. Only a real change reaches the delegate and gets an undo
 * step.
 */
#include "commands/timeline/KesAction_DeleteSelectionInTimeline.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/ui/KesAlertSound.h"

bool KesAction_DeleteSelectionInTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // Acts on the release, so holding the key down deletes nothing until it is let go. The origin
    // is tested here because executeEventStream reads its kind without a check of its own.
    if (!event || !event->origin() || event->type() != KesSystemEventType_KeyUp || !KesKeyIsDelete(event->keyPressed())) return false;
    const KesSystemEventOriginKind kind = event->origin()->originKind();
    if (kind != KesSystemEventOriginKind_AnimationEditor && kind != KesSystemEventOriginKind_HookEditor && kind != KesSystemEventOriginKind_TransitionEditor)
        return false;
    // The edited layer is looked up only to see that there is one; the deletion itself starts from
    // the edited scene.
    return context && context->model() && KesModelNavigator::navigatorWithModel(context->model())->navigatorToDeepestEditedLayer();
}

KesSystemEventStreamPtr KesAction_DeleteSelectionInTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr && context->settings() != nullptr, "context.model != nil");
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene();
    KES_ASSERT(scene != nullptr, "navigatorToEditedScene != nil");
    KesModelPtr model;
    switch (stream->currentEvent()->origin()->originKind()) {
    case KesSystemEventOriginKind_HookEditor: {
        // Filled by the call below with the masters that lost their last driven attribute. It
        // stays local because it matters only if the deletion changed the model.
        std::vector<KesLayerAttributeNavigatorPtr> emptied;
        model = kes_cast<KesModel>(scene->deleteHookSelectionInContext(*context, &emptied));
        // A master without driven attributes stays listed in the driver editor.
        if (!emptied.empty() && model && !model->isEqual(context->model().get())) {
            // Each emptied master is turned into a settings entry, as the model no longer holds
            // driven attributes by which it could be listed. These settings are handed over before
            // the new model is, further down.
            std::vector<KesSettingsNavigatorPtr> entries;
            for (const KesLayerAttributeNavigatorPtr &master : emptied) entries.push_back(KesMasterHookSettingsEntry::entryWithNavigator(master));
            delegate.setSettings(context->settings()->addingEmptyMasterHooks(entries));
        }
        break;
    }
    case KesSystemEventOriginKind_TransitionEditor: {
        const auto transition = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(scene);
        KES_ASSERT(transition != nullptr, "[editedSceneNavigator isKindOfClass: KesSceneTransitionNavigator.class]");
        model = kes_cast<KesModel>(transition->deleteTransitionTimelineSelection());
        break;
    }
    // Takes the animation editor, the one kind left of the three that canExecuteEventStream
    // admits.
    default: model = kes_cast<KesModel>(scene->deleteTimelineSelectionInContext(*context)); break;
    }
    // An unchanged model can come back as null or as an equal one, and both count as nothing
    // deleted. Returning here keeps an empty step out of the undo history.
    if (!model || model->isEqual(context->model().get())) {
        // Nothing was selected.
        KesBeep();
        return nullptr;
    }
    delegate.setModel(model);
    delegate.registerUndoWithName(QStringLiteral("Delete Selection in Timeline"));
    KesSendUsageEvent(QStringLiteral("delete_selection_in_timeline"));
    return nullptr;
}
