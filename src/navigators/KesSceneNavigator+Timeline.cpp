// The animation timeline's selection: deleting, moving and retiming it,
// giving it times, durations, timing functions and values, and carrying a
// timeline selection into the model and onto the canvas. Each edit rebuilds
// the root layer once through its transitive mapping: every layer below the
// root and every keyframed provider reached inside any layer (the root's own
// included) is offered to the mapping, plain values are not entered.

#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSIndexSet.h"
#include "values/KesNumber.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Floor for the durations set on a selection or on the whole scene: a request of 0.01, zero or a
// negative number becomes 0.05, so no span collapses to nothing.
constexpr double kShortestDuration = 0.05;
// Tested as a bit: a selection can be nonzero without it, and then the bar counts as selected but
// not as a whole.
constexpr std::uint64_t kMiddle = KesTimeIntervalSelection_Middle;

using ObjectSet = std::unordered_set<const KesObject *>;

bool isLayerOrKeyframed(const KesObject *object)
{
    return kes_dynamicCast<KesLayer>(object) || kes_dynamicCast<KesValueProvider_Keyframed>(object);
}

const KesTransitivePrune &layersAndKeyframed()
{
    // True keeps a child out of the walk. The edits that also need animation groups, or layers
    // alone, pass a prune of their own.
    static const KesTransitivePrune prune = [](const KesObjectPtr &child) { return !isLayerOrKeyframed(child.get()); };
    return prune;
}

// A layer without an animation group reads as having nothing selected.
std::uint64_t selectionOf(const KesLayer &layer) { return layer.animationGroup() ? layer.animationGroup()->selection() : 0; }

// A mapping that hands the unhooked keyframed providers to the edit and passes everything else.
template <class Edit>
KesTransitiveMapping unhookedProviders(const Edit &edit)
{
    // The edit is copied into the mapping, so a temporary lambda may be passed; whatever that
    // lambda holds by reference must still live until the walk is done.
    return [edit](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
        const auto *keyframed = kes_dynamicCast<KesValueProvider_Keyframed>(mapped.get());
        if (!keyframed || keyframed->isHooked()) return mapped;
        // The edit works on the mapped provider but is also given the original's address, because
        // the sets gathered before the walk are keyed by the objects of the unedited scene.
        return edit(*keyframed, original.get());
    };
}

// The keyframed values of the layer's attributes (animated ones with the flag).
void addKeyframedValues(const KesLayer &layer, bool onlyAnimated, ObjectSet &set)
{
    // The set holds bare addresses. They stay valid during an edit because the scene being edited
    // keeps its values alive.
    for (const KesAttributePtr &attribute : layer.attributes()) {
        if (onlyAnimated && !attribute->isAnimated()) continue;
        if (kes_dynamicCast<KesValueProvider_Keyframed>(attribute->value().get())) set.insert(attribute->value().get());
    }
}

ns::IndexSetPtr entryOf(const KesSceneNavigator::KeyframeIndexes &indexes, const KesObject *provider)
{
    // The cast only forms the lookup key. A provider with no entry, or with a null one, gets an
    // empty set, so callers never receive null.
    const auto found = indexes.find(static_cast<const KesValueProvider_Keyframed *>(provider));
    return found == indexes.end() || !found->second ? ns::IndexSet::indexSet() : found->second;
}

// Whether an attribute's value shows something selected in a timeline.
bool showsSelection(const KesObject *value)
{
    if (const auto *preview = kes_dynamicCast<KesValueProvider_Preview>(value)) return preview->magicBuild() && preview->magicBuild()->selection() != 0;
    if (const auto *keyframed = kes_dynamicCast<KesValueProvider_Keyframed>(value))
        return !keyframed->selectedKeyframeIndexes()->isEmpty() || !keyframed->selectedTimingFunctionIndexes()->isEmpty();
    return false;
}

} // namespace

// ---- deleting and moving

KesObjectPtr KesSceneNavigator::deleteTimelineSelectionInContext(const KesNavigatorContext &context) const
{
    assertContext(context);
    // For deleting, any selected part of the scene's bar or of a row's bar is enough; moving asks
    // for the middle bit instead.
    const bool sceneSelected = m_scene->animationGroup()->selection() != 0;
    ObjectSet whole;
    for (const KesLayerPtr &layer : m_scene->allTransitiveLayers())
        if (sceneSelected || selectionOf(*layer) != 0) addKeyframedValues(*layer, false, whole);
    const KesEvaluationContext *evaluation = context.evaluationContext();
    return replaceRootLayer(m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        unhookedProviders([&](const KesValueProvider_Keyframed &keyframed, const KesObject *original) -> KesObjectPtr {
            // Providers of a selected row lose all their keyframes, even those not selected one by
            // one; elsewhere only the selected ones go.
            return whole.count(original) ? keyframed.deletingAllKeyframesInContext(evaluation) : keyframed.deletingSelectionInContext(evaluation);
        }),
        layersAndKeyframed()));
}

KesObjectPtr KesSceneNavigator::moveTimelineSelectionByOffset(double offset) const
{
    const bool sceneWhole = m_scene->animationGroup()->selection() & kMiddle;
    ObjectSet whole;
    // Only the rows' animated attributes are gathered here, while deleting takes every keyframed
    // value of a selected row.
    for (const KesLayerPtr &layer : m_scene->allTransitiveLayers())
        if (selectionOf(*layer) & kMiddle) addKeyframedValues(*layer, true, whole);
    return replaceRootLayer(m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        unhookedProviders([&](const KesValueProvider_Keyframed &keyframed, const KesObject *original) -> KesObjectPtr {
            // The flag is false when the scene's bar or the provider's row is selected as a whole,
            // and true otherwise, the value moveHookSelectionByOffset passes to move a selection.
            return keyframed.offsettingByDelta(offset, !(sceneWhole || whole.count(original)));
        }),
        layersAndKeyframed()));
}

// ---- retiming and the selection's time, start, duration and timing function

KesObjectPtr KesSceneNavigator::retimeTimelinesFromOldInterval(KesTimeInterval oldInterval, KesTimeInterval newInterval) const
{
    return replaceRootLayer(m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        unhookedProviders([&](const KesValueProvider_Keyframed &keyframed, const KesObject *) -> KesObjectPtr {
            // No selection is looked at: every unhooked provider in the walk is given the same
            // pair of intervals.
            return keyframed.retimingOldTimeInterval(oldInterval, newInterval);
        }),
        layersAndKeyframed()));
}

KesObjectPtr KesSceneNavigator::changeTimeOfTimelineSelection(double time) const
{
    return replaceRootLayer(m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        unhookedProviders([&](const KesValueProvider_Keyframed &keyframed, const KesObject *) -> KesObjectPtr {
            return keyframed.changingTimeOfSelection(time);
        }),
        layersAndKeyframed()));
}

namespace {

// Selected segments through the provider edit, whole selected rows (or
// every row below the root for the scene's whole bar) through the interval
// edit, which answers the new span for the old one.
KesLayerPtr retimingSelection(const KesScene &scene, const std::function<KesObjectPtr(const KesValueProvider_Keyframed &)> &providerEdit,
                              const std::function<KesTimeInterval(KesTimeInterval)> &newInterval)
{
    const bool sceneWhole = scene.animationGroup()->selection() & kMiddle;
    // Read once from the unedited scene, so that every row is retimed from the same span however
    // many have been rebuilt already.
    const KesTimeInterval sceneInterval = scene.animationTimeInterval();
    const KesTransitiveMapping edit = unhookedProviders([&](const KesValueProvider_Keyframed &keyframed, const KesObject *) { return providerEdit(keyframed); });
    return scene.rootLayer()->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            const auto layer = kes_cast<KesLayer>(mapped);
            // Anything that is not a layer goes to the provider edit, which leaves hooked
            // providers alone.
            if (!layer) return edit(mapped, original);
            if (!sceneWhole && !(selectionOf(*layer) & kMiddle)) return mapped;
            // With the scene's whole bar selected, all rows share the scene's span and so keep
            // their places relative to each other; otherwise each selected row is retimed from its
            // own span.
            const KesTimeInterval old = sceneWhole ? sceneInterval : layer->animationTimeInterval();
            // A row without timed animation has no span to retime from: its
            // driven animations, whose times are a master's values, stay.
            if (KesTimeIntervalIsEmpty(old)) return mapped;
            return layer->retimingPropertiesFromOldInterval(old, newInterval(old));
        },
        layersAndKeyframed());
}

} // namespace

KesObjectPtr KesSceneNavigator::changeStartTimeOfTimelineSelection(double time) const
{
    // A start before zero is held at zero. The length of a row is kept: a span of 1 to 3 with a
    // time of 4 becomes 4 to 6, and with a time of -1 it becomes 0 to 2.
    const double start = std::max(0.0, time);
    return replaceRootLayer(retimingSelection(
        *m_scene, [start](const KesValueProvider_Keyframed &keyframed) { return keyframed.changingStartTimeOfSelection(start); },
        [start](KesTimeInterval old) { return KesTimeInterval{start, start + KesTimeIntervalDuration(old)}; }));
}

KesObjectPtr KesSceneNavigator::changeDurationOfTimelineSelection(double duration) const
{
    // The start stays and the end follows from the duration: a span of 1 to 3 given 0.5 becomes 1
    // to 1.5, and given 0.01 it becomes 1 to 1.05.
    const double d = std::max(kShortestDuration, duration);
    return replaceRootLayer(retimingSelection(
        *m_scene, [d](const KesValueProvider_Keyframed &keyframed) { return keyframed.changingDurationOfSelection(d); },
        [d](KesTimeInterval old) { return KesTimeInterval{old.min, old.min + d}; }));
}

KesObjectPtr KesSceneNavigator::changeTimingFunctionOfTimelineSelection(const KesTimingFunctionPtr &timingFunction, bool inHooks) const
{
    return replaceRootLayer(m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            const auto *keyframed = kes_dynamicCast<KesValueProvider_Keyframed>(mapped.get());
            // Edits one side only, hooked providers for the driver editor or unhooked ones for the
            // timeline. The shared unhookedProviders mapping cannot serve here, since it passes
            // hooked providers by.
            if (!keyframed || keyframed->isHooked() != inHooks) return mapped;
            return keyframed->changingTimingFunctionOfSelection(timingFunction);
        },
        layersAndKeyframed()));
}

KesObjectPtr KesSceneNavigator::changeDurationOfSceneAnimation(double duration) const
{
    const double d = std::max(kShortestDuration, duration);
    const double oldEnd = m_scene->animationEndTime();
    // A scene whose animation ends at 0 has no span to scale from, so it is answered unchanged.
    if (oldEnd == 0) return replaceWith(m_scene);
    // Both intervals begin at 0 and not at the first keyframe, so the wait before the first
    // animation belongs to the retimed span. A scene ending at 4 that is given 2 goes from 0 to 4
    // into 0 to 2.
    const KesTimeInterval oldInterval{0, oldEnd};
    const KesTimeInterval newInterval{0, d};
    return replaceRootLayer(m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &) -> KesObjectPtr {
            // This walk enters layers alone and leaves the retiming of attribute values to each
            // layer.
            const auto layer = kes_cast<KesLayer>(mapped);
            return layer ? KesObjectPtr(layer->retimingPropertiesFromOldInterval(oldInterval, newInterval)) : mapped;
        },
        [](const KesObjectPtr &child) { return kes_dynamicCast<KesLayer>(child.get()) == nullptr; }));
}

// ---- keyframe values

KesObjectPtr KesSceneNavigator::changeKeyframes(const KeyframeIndexes &keyframes, const KesValuePtr &value) const
{
    // The mapping is offered a provider without its attribute, yet the limits for clamping are
    // held by the attribute. This table leads from the value back to it.
    std::unordered_map<const KesObject *, KesAttributePtr> attributes;
    for (const KesLayerPtr &layer : m_scene->allTransitiveLayers())
        for (const KesAttributePtr &attribute : layer->attributes())
            if (attribute->value()) attributes[attribute->value().get()] = attribute;
    // Null for any other kind of value, which is then set as given, without clamping.
    const auto number = std::dynamic_pointer_cast<const KesNumber>(value);
    return replaceRootLayer(m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            const auto *keyframed = kes_dynamicCast<KesValueProvider_Keyframed>(mapped.get());
            // Hooked providers are accepted too; the caller's indexes alone decide which providers
            // change.
            if (!keyframed) return mapped;
            const auto entry = keyframes.find(static_cast<const KesValueProvider_Keyframed *>(original.get()));
            if (entry == keyframes.end() || !entry->second || entry->second->isEmpty()) return mapped;
            KesValueProviderPtr newValue = value;
            const auto attribute = attributes.find(original.get());
            // Clamping is done per attribute, so one number can end up different in each: 1.5
            // becomes 1 where the limits are 0 and 1, and stays 1.5 where the maximum is 2.
            if (number && attribute != attributes.end() && attribute->second->type() == KesTypeNumber)
                newValue = number->clampingMin(attribute->second->min(), attribute->second->max());
            return keyframed->changingValuesOfKeyframes(entry->second, newValue);
        },
        layersAndKeyframed()));
}

// ---- selecting

KesObjectPtr KesSceneNavigator::selectLayerKeyframes(const KeyframeIndexes &keyframes, const KeyframeIndexes &timingFunctions,
                                                     const GroupSelectionBits &layerAnimationGroupSelections, std::uint64_t animationGroupSelection) const
{
    const KesLayerPtr root = m_scene->rootLayer()->replacingObjectsByTransitiveMapping(
        [&](const KesObjectPtr &mapped, const KesObjectPtr &original) -> KesObjectPtr {
            // The selection is replaced and not added to: a provider missing from both maps gets
            // empty sets and loses what it had selected.
            if (const auto *keyframed = kes_dynamicCast<KesValueProvider_Keyframed>(mapped.get()))
                return keyframed->replacingSelectedKeyframeIndexes(entryOf(keyframes, original.get()), entryOf(timingFunctions, original.get()));
            // Groups arrive here because this walk's prune lets them through. As with the
            // keyframes, a group without an entry is reset to 0.
            if (const auto *group = kes_dynamicCast<KesAnimationGroup>(mapped.get())) {
                const auto entry = layerAnimationGroupSelections.find(static_cast<const KesAnimationGroup *>(original.get()));
                return group->replacingSelection(entry == layerAnimationGroupSelections.end() ? 0 : entry->second);
            }
            return mapped;
        },
        [](const KesObjectPtr &child) { return !isLayerOrKeyframed(child.get()) && kes_dynamicCast<KesAnimationGroup>(child.get()) == nullptr; });
    // The scene's own animation group is not below the root layer, so the walk cannot reach it; it
    // is replaced in the same step as the root.
    const KesObjectPtr result = replaceWith(m_scene->replacingRootLayer(root, m_scene->animationGroup()->replacingSelection(animationGroupSelection)));
    // The canvas follows, on the same scene as the new model holds it.
    KesSceneNavigatorPtr navigator;
    // The edit may answer a new model, so the scene is looked up in it again by its identifier. A
    // scene standing alone is answered as itself and gets a navigator without a parent.
    if (const auto model = kes_cast<KesModel>(result)) navigator = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithRedovovID(m_scene->redovovID());
    else if (const auto scene = kes_cast<KesScene>(result)) navigator = navigatorWithScene(scene, nullptr);
    return navigator ? navigator->selectLayersInEditorBasedOnTimelineSelection() : result;
}

KesObjectPtr KesSceneNavigator::selectLayersInEditorBasedOnTimelineSelection() const
{
    KesLayerArray taken;
    for (const KesLayerPtr &layer : m_scene->allTransitiveLayers()) {
        bool selected = selectionOf(*layer) != 0;
        if (!selected) {
            // The attributes are searched only when the row's own bar is not selected, and one
            // attribute showing a selection is enough to take the layer.
            for (const KesAttributePtr &attribute : layer->attributes()) {
                if (showsSelection(attribute->value().get())) {
                    selected = true;
                    break;
                }
            }
        }
        if (selected) taken.push_back(layer);
    }
    return selectAsManyLayersAsPossible(taken);
}
