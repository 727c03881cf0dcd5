/*
 * Inserts a keyframe where a timeline row or the segment between keyframes is double-clicked.
 * Either gizmo supplies a layer and an attribute, and from there both take the same path. The
 * attribute's keyframed provider builds a provider with the extra keyframe, the layer navigator
 * puts it into a new model, and the delegate receives that model with one undo step.
 */
#include "commands/timeline/KesAction_InsertKeyframeInTimeline.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventOrigin.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "timelines/core/gizmos/KesGizmo_Timeline.h"
#include "timelines/core/gizmos/KesGizmo_TimingFunction.h"

#include <algorithm>

bool KesAction_InsertKeyframeInTimeline::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    // Waits for the release of the second press, so the insertion happens once per double click.
    if (!event || !event->origin() || event->type() != KesSystemEventType_PointerUp || event->pointerPressCount() != 2) return false;
    const KesSystemEventOriginKind kind = event->origin()->originKind();
    if (kind != KesSystemEventOriginKind_AnimationEditor && kind != KesSystemEventOriginKind_HookEditor) return false;
    // These two gizmo classes are the ones executeEventStream can read a layer and an attribute
    // from; another class admitted here would need its own branch there.
    return dynamic_cast<const KesGizmo_Timeline *>(event->gizmo().get()) || dynamic_cast<const KesGizmo_TimingFunction *>(event->gizmo().get());
}

KesSystemEventStreamPtr KesAction_InsertKeyframeInTimeline::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                               KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    // Both stay null unless one of the branches fills them, which the assertion below relies on.
    KesLayerNavigatorPtr layer;
    KesAttributePtr attribute;
    if (const auto *row = dynamic_cast<const KesGizmo_Timeline *>(event->gizmo().get())) {
        layer = row->layerNavigator();
        attribute = row->attribute();
    } else if (const auto *segment = dynamic_cast<const KesGizmo_TimingFunction *>(event->gizmo().get())) {
        layer = segment->layerNavigator();
        attribute = segment->attribute();
    }
    KES_ASSERT(layer != nullptr && attribute != nullptr, "gizmo.layerNavigator != nil");
    // A keyframe can only be added to a value that is already keyframed; a row whose attribute
    // holds another kind of value fails the assertion.
    const auto provider = kes_cast<KesValueProvider_Keyframed>(attribute->value());
    KES_ASSERT(provider != nullptr, "[valueProvider isKindOfClass: KesValueProvider_Keyframed.class]");

    // The pointer's x is used as the time without conversion, so the event's position must already
    // be in the timeline's units. At x = -0.25 a provider that is not hooked gets its keyframe at
    // 0.0, while a hooked one keeps -0.25.
    double t = event->pointerPosition().x;
    // Scene time never goes below 0; a master's value may.
    if (!provider->isHooked()) t = std::max(t, 0.0);
    // The change is a dictionary from attribute name to new value. It holds this one entry, so the
    // double click changes one attribute of one layer.
    auto changes = ns::MutableDictionary::dictionary();
    // The provider returns the value with the keyframe added, and that value is stored under the
    // attribute's own name to take the place of the old one.
    changes->setObject(provider->insertingNewKeyframeAtTime(t, context), attribute->name());
    delegate.setModel(kes_cast<KesModel>(layer->changeAttributes(changes)));
    delegate.registerUndoWithName(QStringLiteral("Insert Keyframe"));
    KesSendUsageEvent(QStringLiteral("insert_keyframe"));
    return nullptr;
}
