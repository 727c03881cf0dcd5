#pragma once
// Small animated documents for the timeline, driver and transition tests:
// keyframed number animations (optionally with selected keyframes and
// segments, optionally driven by another layer's attribute), layers given
// attribute values and row selections, transition scenes whose layers
// preview magic-move builds, and readers of keyframe times and build spans.

#include "KesNavigatorFixtures.h"
#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProviderReference.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "interaction/KesMagicMove_Build.h"
#include "model/KesSceneTransition.h"
#include "platform/core/NSIndexSet.h"

#include <vector>

namespace kes_timeline {

using namespace kes_navigators;
using Doubles = std::vector<double>;
using Indexes = std::vector<std::uint64_t>;

inline ns::IndexSetPtr indexes(const Indexes &list)
{
    const ns::MutableIndexSetPtr set = ns::IndexSet::indexSet()->mutableCopy();
    for (std::uint64_t i : list) set->addIndex(i);
    return set;
}

// Linear keyframes of the values at the times; driven by the master
// (layer, attribute) when one is named.
inline KesValueProvider_KeyframedPtr keys(const Doubles &times, const Doubles &values, const Indexes &selectedKeyframes = {},
                                          const Indexes &selectedSegments = {}, const char *masterLayer = nullptr,
                                          const char *masterAttribute = nullptr)
{
    KesValueProvider_Keyframed::Values providers;
    for (double value : values) providers.push_back(KesNumber::numberWithValue(value));
    const KesValueProvider_Keyframed::TimingFunctions functions(times.empty() ? 0 : times.size() - 1, KesTimingFunction_Linear::timingFunction());
    const auto reference = masterLayer ? KesValueProvider_LayerAttributeReference::layerAttributeWithLayerName(QString::fromUtf8(masterLayer),
                                                                                                              QString::fromUtf8(masterAttribute))
                                       : nullptr;
    return KesValueProvider_Keyframed::keyFrameValueProviderWithType(KesTypeNumber, reference, providers, times, functions, indexes(selectedKeyframes),
                                                                     indexes(selectedSegments));
}

// The layer with the attribute's value replaced.
inline KesLayerPtr with(const KesLayerPtr &layer, const char *attribute, const KesObjectPtr &value)
{
    auto changes = ns::MutableDictionary::dictionary();
    changes->setObject(value, QString::fromUtf8(attribute));
    return layer->changingAttributes(changes);
}

// The layer's row with the selection bits (and build kind).
inline KesLayerPtr row(const KesLayerPtr &layer, std::uint64_t selection, KesBuildKind kind = KesBuildKind_None)
{
    return layer->replacingAnimationGroup(KesAnimationGroup::animationGroupWithSelection(selection, true, kind));
}

inline KesValueProvider_KeyframedPtr keyframedOf(const KesModelPtr &model, const char *layer, const char *attribute)
{
    const KesLayerPtr found = layerNamed(model, layer);
    return found ? kes_cast<KesValueProvider_Keyframed>(found->attributeValueForName(QString::fromUtf8(attribute))) : nullptr;
}

// The keyframe times of the layer's attribute; empty when it is not keyframed.
inline Doubles timesOf(const KesModelPtr &model, const char *layer, const char *attribute)
{
    const auto keyframed = keyframedOf(model, layer, attribute);
    return keyframed ? Doubles(keyframed->times().begin(), keyframed->times().end()) : Doubles{};
}

inline KesSceneNavigatorPtr sceneNavigator(const KesModelPtr &model, const char *name = "S")
{
    return KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithName(QString::fromUtf8(name));
}

// ---- transitions

inline KesTimingFunctionPtr linear() { return KesTimingFunction_Linear::timingFunction(); }

inline KesValueProviderPtr buildIn(KesTimeInterval interval, unsigned long selection = 0, double from = 0, double to = 1)
{
    return KesValueProvider_PreviewBuildIn::previewWithType(
        KesTypeNumber, KesMagicMove_BuildIn::buildWithTimingFunction(linear(), KesNumber::numberWithValue(from), interval, selection, false),
        KesNumber::numberWithValue(to), false);
}

inline KesValueProviderPtr buildOut(KesTimeInterval interval, unsigned long selection = 0, double from = 1, double to = 0)
{
    return KesValueProvider_PreviewBuildOut::previewWithType(
        KesTypeNumber, KesMagicMove_BuildOut::buildWithTimingFunction(linear(), KesNumber::numberWithValue(to), interval, selection, false),
        KesNumber::numberWithValue(from), false);
}

inline KesValueProviderPtr rebuild(KesTimeInterval interval, unsigned long selection = 0, double from = 0, double to = 1)
{
    return KesValueProvider_PreviewRebuild::previewWithType(KesTypeNumber,
                                                            KesMagicMove_Rebuild::buildWithTimingFunction(linear(), interval, selection, false),
                                                            KesNumber::numberWithValue(from), KesNumber::numberWithValue(to));
}

// Group selections of the transition's own row and its three summary rows.
struct TransitionRows {
    std::uint64_t transition = 0;
    std::uint64_t buildIn = 0;
    std::uint64_t buildOut = 0;
    std::uint64_t rebuild = 0;
    // Whether the transition's own row and the summary rows are open.
    bool transitionExpanded = true;
    bool sectionsExpanded = true;
};

inline KesModelPtr transitionModel(const KesLayerArray &layers, TransitionRows rows = {})
{
    const KesScenePtr base = scene("Base", layers);
    const auto transition = KesSceneTransition::sceneWithParts({
        .redovovID = nullptr,
        .rootLayer = base->rootLayer(),
        .sourceSceneName = QStringLiteral("A"),
        .destinationSceneName = QStringLiteral("B"),
        .library = base->library(),
        .animationGroup = KesAnimationGroup::animationGroupWithSelection(rows.transition, rows.transitionExpanded, KesBuildKind_None),
        .animationGroupBuildIn = KesAnimationGroup::animationGroupWithSelection(rows.buildIn, rows.sectionsExpanded, KesBuildKind_BuildIn),
        .animationGroupBuildOut = KesAnimationGroup::animationGroupWithSelection(rows.buildOut, rows.sectionsExpanded, KesBuildKind_BuildOut),
        .animationGroupRebuild = KesAnimationGroup::animationGroupWithSelection(rows.rebuild, rows.sectionsExpanded, KesBuildKind_Rebuild),
    });
    // A transition being edited is the model's edited scene.
    KesModel::Parts parts;
    parts.scenes = {transition};
    parts.editedScene = transition;
    return KesModel::modelWithScenes(parts);
}

inline KesValueProvider_PreviewPtr previewOf(const KesModelPtr &model, const char *layer, const char *attribute = "opacity")
{
    const KesLayerPtr found = layerNamed(model, layer);
    return found ? kes_cast<KesValueProvider_Preview>(found->attributeValueForName(QString::fromUtf8(attribute))) : nullptr;
}

// The span of the layer's build; the null interval when it has none.
inline KesTimeInterval spanOf(const KesModelPtr &model, const char *layer, const char *attribute = "opacity")
{
    const auto preview = previewOf(model, layer, attribute);
    return preview && preview->magicBuild() ? preview->magicBuild()->timeInterval() : KesTimeIntervalNull();
}

} // namespace kes_timeline
