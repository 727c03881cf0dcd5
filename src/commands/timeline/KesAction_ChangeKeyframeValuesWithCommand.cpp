/*
 * Gives one value to many keyframes in a single model change. The keyframe handles are first
 * sorted by the value provider they belong to, each provider collecting the indexes of its listed
 * keyframes. The edited scene decides which of two maps is filled, keyframed providers for a scene
 * or previews for a transition, and the matching navigator method takes the whole map at once. The
 * data is asserted piece by piece before the delegate is called.
 */
#include "commands/timeline/KesAction_ChangeKeyframeValuesWithCommand.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "editor/KesSystemEventStreamProtocol.h"
#include "editor/KesUsageEvents.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"
#include "model/KesSceneTransition.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSIndexSet.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"

namespace {

// Adds one index to the provider's set, starting from an empty set the first time the provider is
// seen. The stored set is not altered in place: a mutable copy receives the index and takes its
// place. Handles with index 2 and then 0 of one provider leave a single entry holding 0 and 2.
template <class Map, class Key>
void addKeyframeIndex(Map &map, const Key *provider, std::size_t index)
{
    // Looking up a new provider inserts a null set, which the next line tests for. The reference
    // lets the last line write back without a second lookup.
    ns::IndexSetPtr &set = map[provider];
    const ns::MutableIndexSetPtr copy = (set ? set : ns::IndexSet::indexSet())->mutableCopy();
    copy->addIndex(index);
    set = copy;
}

} // namespace

bool KesAction_ChangeKeyframeValuesWithCommand::canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *, KesActionDelegate &)
{
    const KesSystemEventPtr event = stream ? stream->currentEvent() : nullptr;
    return event && event->type() == KesSystemEventType_Command && event->command() == KesCommand_ChangeKeyframeValues;
}

KesSystemEventStreamPtr KesAction_ChangeKeyframeValuesWithCommand::executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context,
                                                                                      KesActionDelegate &delegate)
{
    KES_ASSERT(context != nullptr && context->model() != nullptr, "context.model != nil");
    const KesSystemEventPtr event = stream->currentEvent();
    const auto data = kes_cast<ns::Dictionary>(event->commandData());
    KES_ASSERT(data != nullptr, "[commandData isKindOfClass: NSDictionary.class]");
    const auto keyframes = kes_cast<ns::Array>(data->objectForKey(QStringLiteral("keyframes")));
    KES_ASSERT(keyframes != nullptr, "keyframes != nil");
    const auto newValue = kes_cast<KesValue>(data->objectForKey(QStringLiteral("newValue")));
    KES_ASSERT(newValue != nullptr, "newValue != nil");

    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(context->model())->navigatorToEditedScene();
    KES_ASSERT(scene != nullptr, "navigatorToEditedScene != nil");
    // The kind of scene decides here, not the UI mode. The result is non-null only when the scene
    // is a transition and its navigator is the transition kind; from here on it also serves as the
    // flag for which map and which change method to use.
    const auto transition = dynamic_cast<const KesSceneTransition *>(scene->scene().get()) ? std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(scene)
                                                                                            : nullptr;
    KesSceneNavigator::KeyframeIndexes keyed;
    KesSceneTransitionNavigator::PreviewKeyframes previews;
    for (const KesObjectPtr &object : keyframes->objects()) {
        const auto *keyframe = dynamic_cast<const KesGizmo_Keyframe *>(object.get());
        KES_ASSERT(keyframe != nullptr, "[keyframe isKindOfClass: KesGizmo_Keyframe.class]");
        // A transition handle takes its provider from the value of its attribute, other handles
        // supply theirs directly. The two arms have different types, so both are brought to
        // KesObjectPtr and the exact class is checked below.
        const KesObjectPtr provider = dynamic_cast<const KesGizmo_TransitionKeyframe *>(keyframe) ? keyframe->attribute()->value()
                                                                                                 : KesObjectPtr(keyframe->keyframeValueProvider());
        if (transition) {
            const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(provider.get());
            KES_ASSERT(preview != nullptr, "[valueProvider isKindOfClass: KesValueProvider_Preview.class]");
            // The map is keyed by the raw pointer and takes no ownership, so the provider must
            // live until the change call after the loop.
            addKeyframeIndex(previews, preview, keyframe->index());
        } else {
            const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(provider.get());
            KES_ASSERT(keyframed != nullptr, "[valueProvider isKindOfClass: KesValueProvider_Keyframed.class]");
            addKeyframeIndex(keyed, keyframed, keyframe->index());
        }
    }
    // Called once after the loop, so all listed keyframes change in the same new model, however
    // many providers they are spread over.
    const KesObjectPtr changed = transition ? transition->changeTransitionKeyframes(previews, newValue) : scene->changeKeyframes(keyed, newValue);
    delegate.setModel(kes_cast<KesModel>(changed));
    if (!event->isContinuous()) {
        // Counts the handles in the list, not the providers: two keyframes of one attribute
        // already give the plural title.
        delegate.registerUndoWithName(keyframes->count() > 1 ? QStringLiteral("Change Keyframes Value") : QStringLiteral("Change Keyframe Value"));
        KesSendUsageEvent(QStringLiteral("change_keyframe_values_with_command"));
    }
    return nullptr;
}
