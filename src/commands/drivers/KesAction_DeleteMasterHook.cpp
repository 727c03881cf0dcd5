/*
 * Removes a driver when a press on its delete control is also released there.
 * KesRunHookDeletePress follows the pointer and gives the verdict; then matching empty master
 * hooks are taken out of the settings and, if the driver has slaves, these are unhooked in the
 * model. The interfaces are saved before the loop and put back on both outcomes, because the loop
 * replaces them with its feedback.
 */
#include "commands/drivers/KesAction_DeleteMasterHook.h"

#include "commands/drivers/KesHookDeletePress.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "timelines/core/gizmos/KesGizmo_HookMasterTitle.h"

namespace {

// The settings without any empty master hook equivalent to the master.
KesModelSettingsPtr withoutEquivalentEntries(KesModelSettingsPtr settings, const KesLayerAttributeNavigator &master)
{
    // Each pass looks through the current settings and removes a single match, the last one it
    // met, until a pass finds none. Two equivalent entries therefore take three passes. The loop
    // ends only because removingEmptyMasterHook makes the set smaller, so that must stay true.
    for (;;) {
        KesSettingsNavigatorPtr found;
        if (const ns::SetPtr &entries = settings->emptyMasterHooks())
            for (const KesObjectPtr &entry : entries->allObjects())
                if (const KesLayerAttributeNavigatorPtr navigator = KesMasterHookSettingsEntry::navigatorOfEntry(entry.get());
                    navigator && navigator->isEquivalentTo(master))
                    found = std::dynamic_pointer_cast<const KesSettingsNavigator>(entry);
        // When nothing matched, the pointer passed in comes back unchanged. executeEventStream
        // compares it with context->settings() to learn whether something was removed.
        if (!found) return settings;
        settings = settings->removingEmptyMasterHook(found);
    }
}

} // namespace

bool KesAction_DeleteMasterHook::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || event->type() != KesSystemEventType_PointerDown) return false;
    const auto *title = dynamic_cast<const KesGizmo_HookMasterTitle *>(event->gizmo().get());
    // A title that cannot be deleted does not claim the press, even over the rectangle tested
    // below.
    if (!title || !title->canBeDeleted()) return false;
    const KesInteractionSpaceTransformer *transformer = event->transformer().get();
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(event->pointerPosition()) : event->pointerPosition();
    // Tested in view space, with the point converted when the event has a transformer.
    return title->deleteViewRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

KesSystemEventStreamPtr KesAction_DeleteMasterHook::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    // Held by shared pointer so that the title and its navigator outlive the press loop, which
    // replaces the interfaces on display.
    const auto title = std::dynamic_pointer_cast<const KesGizmo_HookMasterTitle>(stream->currentEvent()->gizmo());
    const KesLayerAttributeNavigatorPtr &master = title->hookNavigator();
    const KesInterfaceArrayPtr interfaces0 = context->interfaces();
    const bool onControl = KesRunHookDeletePress(stream, context, delegate, *title,
                                                 [](const KesInterface *i) { return dynamic_cast<const KesGizmo_HookMasterTitle *>(i) != nullptr; });
    if (onControl) {
        const KesModelSettingsPtr settings = withoutEquivalentEntries(context->settings(), *master);
        const KesSceneNavigatorPtr scene = master->parentLayer()->navigatorToParentScene();
        const std::optional<KesSceneNavigator::KesHook> hook = scene->hookForContext(context, master);
        // The first entry of a hook is the master itself, so a size of 1 means no slaves. From
        // {master, a, b} the range below takes {a, b}.
        if (hook && hook->size() > 1) {
            const KesSceneNavigator::KesHook slaves(hook->begin() + 1, hook->end());
            const auto model = kes_cast<KesModel>(scene->unhookSlaveHooks(slaves, *context));
            KES_ASSERT(model != nullptr, "[model isKindOfClass: KesModel.class]");
            // Settings are handed over only when an entry was really removed; the model changes in
            // this branch regardless.
            if (settings != context->settings()) delegate.setSettings(settings);
            delegate.setModel(model);
            delegate.registerUndoWithName(QStringLiteral("Delete Driver"));
            KesSendUsageEvent(QStringLiteral("delete_driver"));
        } else if (settings != context->settings()) {
            delegate.setSettings(settings);
        }
    }
    // Outside the condition on purpose: a release off the control must clear the pressed feedback
    // as well.
    delegate.setInterfaces(interfaces0);
    return nullptr;
}
