/*
 * Disconnects one driven attribute by putting a plain value where its provider was. The value is
 * sampled first, then KesRunHookDeletePress follows the pointer, and only a release on the control
 * leads to a new model. If the title reports a single slave, the settings change along with the
 * model, so that the driver stays listed. The interfaces saved before the loop return on both
 * outcomes.
 */
#include "commands/drivers/KesAction_DeleteSlaveHook.h"

#include "animation/KesAttribute.h"
#include "commands/drivers/KesHookDeletePress.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesInteractionSpaceTransformer.h"
#include "model/KesModel.h"
#include "model/KesModelSettings.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveTitle.h"
#include "values/KesValueProvider.h"

bool KesAction_DeleteSlaveHook::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    if (!event || event->type() != KesSystemEventType_PointerDown) return false;
    const auto *title = dynamic_cast<const KesGizmo_HookSlaveTitle *>(event->gizmo().get());
    if (!title) return false;
    const KesInteractionSpaceTransformer *transformer = event->transformer().get();
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(event->pointerPosition()) : event->pointerPosition();
    // The rectangle is in view space, so the model-space pointer position is converted before the
    // test; without a transformer it is compared directly.
    return title->deleteViewRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

KesSystemEventStreamPtr KesAction_DeleteSlaveHook::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                     KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    // The shared pointer keeps the title alive through the press loop; the slave navigator, the
    // slave count and the master navigator are all read from it.
    const auto title = std::dynamic_pointer_cast<const KesGizmo_HookSlaveTitle>(stream->currentEvent()->gizmo());
    const KesLayerAttributeNavigatorPtr &slave = title->hookNavigator();
    const auto *provider = dynamic_cast<const KesValueProvider *>(slave->attribute()->value().get());
    KES_ASSERT(provider != nullptr, "SlaveHookNavigator should have KesValueProvider attribute value");
    // Must come before the press loop: holding the control for a while then cannot alter the value
    // that will be kept.
    const KesValuePtr s0 = provider->valueInContext(context);
    const KesInterfaceArrayPtr interfaces0 = context->interfaces();
    const bool onControl = KesRunHookDeletePress(stream, context, delegate, *title,
                                                 [](const KesInterface *i) { return dynamic_cast<const KesGizmo_HookSlaveTitle *>(i) != nullptr; });
    if (onControl) {
        // The attribute gets a duplicate of the sampled value in place of the provider. A slave
        // standing at 0.5 becomes the constant 0.5 and no longer follows the master.
        const auto model = kes_cast<KesModel>(
            slave->parentLayer()->changeAttributes(ns::Dictionary::dictionaryWithPairs({{ns::String::string(slave->attributeName()), KesDuplicate(s0)}})));
        KES_ASSERT(model != nullptr, "[model isKindOfClass: KesModel.class]");
        // The driver's last slave: the driver stays listed, empty.
        if (title->slaveCount() == 1)
            delegate.setSettings(context->settings()->addingEmptyMasterHooks({KesMasterHookSettingsEntry::entryWithNavigator(title->masterHookNavigator())}));
        // With two or more slaves this is the only state that changes, since the others still keep
        // the driver in the model.
        delegate.setModel(model);
        delegate.registerUndoWithName(QStringLiteral("Delete Driver Attribute"));
        KesSendUsageEvent(QStringLiteral("delete_slave_hook"));
    }
    // Also needed when nothing was deleted, because the loop left its feedback on display.
    delegate.setInterfaces(interfaces0);
    return nullptr;
}
