#include "timelines/core/builders/KesTimelineGizmoBuilders.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "animation/KesValueProvider_Preview.h"
#include "interaction/KesMagicMove_Build.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "platform/core/NSIndexSet.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"
#include "timelines/core/gizmos/KesGizmo_AttributeLabel.h"
#include "timelines/core/gizmos/KesGizmo_Ruler.h"
#include "timelines/core/gizmos/KesGizmo_Timeline.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_TransitionTimingFunction.h"

#include <algorithm>
#include <unordered_map>

namespace {

using Gizmos = std::vector<KesInterfacePtr>;

// The keyframed provider of an attribute with an animation-timeline row, else nil.
const KesValueProvider_Keyframed *animationRowProvider(const KesAttributePtr &attribute)
{
    if (!attribute->isAnimated()) return nullptr;
    const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(attribute->value().get());
    return keyframed && !keyframed->isHooked() ? keyframed : nullptr;
}

// The build of an attribute with a transition row, else nil.
KesMagicMoveBuildPtr transitionRowBuild(const KesAttributePtr &attribute)
{
    if (!attribute->isAnimated()) return nullptr;
    const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(attribute->value().get());
    return preview ? preview->magicBuild() : nullptr;
}

bool contains(const ns::IndexSetPtr &indexes, std::size_t index) { return indexes && indexes->containsIndex(index); }
bool isMiddleSelected(std::uint64_t selection) { return (selection & KesTimeIntervalSelection_Middle) != 0; }

struct LayerMeasure {
    KesTimeInterval interval = KesTimeIntervalEmptySeed;
    std::int64_t rows = 0;
    bool hasKeyframes = false;
};

void addEdges(Gizmos &into, const KesAnimationGroupNavigatorPtr &group, KesTimeInterval interval, long kind, KesTimelinePosition position,
              KesTimelinePosition span)
{
    for (long edge : {0L, 1L})
        into.push_back(KesGizmo_TimelineAnimationGroupEdge::gizmoWithAnimationGroupNavigator(group, interval, kind, edge, position, span));
}

} // namespace

std::vector<KesInterfacePtr> animationTimelineGizmos(const KesSceneNavigatorPtr &sceneNavigator)
{
    const KesScenePtr &scene = sceneNavigator->scene();
    std::unordered_map<const KesLayer *, LayerMeasure> measures;
    KesTimeInterval sceneInterval = KesTimeIntervalEmptySeed;
    std::int64_t allRows = 0, layersWithKeyframes = 0;
    for (const KesLayerPtr &layer : scene->allTransitiveLayers()) {
        LayerMeasure measure;
        std::int64_t attributes = 0;
        for (const KesAttributePtr &attribute : layer->attributes()) {
            const KesValueProvider_Keyframed *keyframed = animationRowProvider(attribute);
            if (!keyframed) continue;
            ++attributes;
            for (double time : keyframed->times()) measure.interval = KesTimeIntervalUnionWithTime(measure.interval, time);
        }
        if (attributes > 0) {
            measure.hasKeyframes = true;
            measure.rows = layer->animationGroup()->isExpanded() ? attributes + 1 : 1;
            ++layersWithKeyframes;
        }
        allRows += measure.rows;
        sceneInterval = KesTimeIntervalUnion(sceneInterval, measure.interval);
        measures[layer.get()] = measure;
    }
    const bool sceneExpanded = scene->animationGroup()->isExpanded();
    const KesTimelinePosition sceneSpan = sceneExpanded ? KesTimelinePositionMake(1 + allRows, 1 + layersWithKeyframes) : KesTimelinePositionMake(1, 0);

    KesTimelinePosition p = KesTimelinePositionMake(0, 1);
    Gizmos main, edges;
    const KesAnimationGroupNavigatorPtr sceneGroup = sceneNavigator->navigatorToAnimationGroup();
    const KesLayerNavigatorArray layerNavigators = sceneNavigator->navigatorToRootLayer()->navigatorsToAllTransitiveSublayersIncludingSelf();
    addEdges(edges, sceneGroup, sceneInterval, 0, p, sceneSpan);
    main.push_back(KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(sceneGroup, sceneInterval, 0, p, sceneSpan, layerNavigators.size(),
                                                                                      isMiddleSelected(scene->animationGroup()->selection()), false));
    p.timelinesAbove += 1;

    if (sceneExpanded) {
        for (const KesLayerNavigatorPtr &navigator : layerNavigators) {
            const KesLayerPtr &layer = navigator->layer();
            const auto found = measures.find(layer.get());
            if (found == measures.end() || !found->second.hasKeyframes) continue;
            const LayerMeasure &measure = found->second;
            p.dividersAbove += 1;
            const KesTimelinePosition span = KesTimelinePositionMake(measure.rows, 0);
            const KesAnimationGroupNavigatorPtr group = navigator->navigatorToAnimationGroup();
            addEdges(edges, group, measure.interval, 0, p, span);
            main.push_back(KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(group, measure.interval, 0, p, span, layer->attributes().size(),
                                                                                              isMiddleSelected(layer->animationGroup()->selection()), false));
            p.timelinesAbove += 1;
            if (!layer->animationGroup()->isExpanded()) continue;
            Gizmos rows;
            for (const KesAttributePtr &attribute : layer->attributes()) {
                const KesValueProvider_Keyframed *keyframed = animationRowProvider(attribute);
                if (!keyframed) continue;
                KesGizmo_KeyframePtr first;
                for (std::size_t i = 0; i < keyframed->times().size(); ++i) {
                    const ns::IndexSetPtr &segments = keyframed->selectedTimingFunctionIndexes();
                    const bool adjacent = contains(segments, i) || (i > 0 && contains(segments, i - 1));
                    const auto keyframe = KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(
                        navigator, p, attribute, i, contains(keyframed->selectedKeyframeIndexes(), i), adjacent);
                    rows.push_back(keyframe);
                    if (i == 0) first = keyframe;
                    if (i > 0)
                        rows.insert(rows.begin(), KesGizmo_AnimationTimingFunction::gizmoWithLayerNavigator(navigator, 0, p, attribute, i - 1,
                                                                                                             contains(segments, i - 1)));
                }
                rows.push_back(KesGizmo_AttributeLabel::gizmoWithLayerNavigator(navigator, first, 0, p, attribute));
                rows.insert(rows.begin(), KesGizmo_Timeline::gizmoWithLayerNavigator(navigator, p, attribute, measure.interval.max, 0));
                p.timelinesAbove += 1;
            }
            main.insert(main.end(), rows.begin(), rows.end());
        }
    }
    main.insert(main.end(), edges.begin(), edges.end());
    main.push_back(KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(sceneNavigator));
    // The keyframes as one block, in their order, after everything else.
    Gizmos keyframes;
    const auto isKeyframe = [](const KesInterfacePtr &gizmo) { return dynamic_cast<const KesGizmo_Keyframe *>(gizmo.get()) != nullptr; };
    std::copy_if(main.begin(), main.end(), std::back_inserter(keyframes), isKeyframe);
    main.erase(std::remove_if(main.begin(), main.end(), isKeyframe), main.end());
    main.insert(main.end(), keyframes.begin(), keyframes.end());
    main.push_back(KesGizmo_Ruler::gizmo());
    main.push_back(KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneNavigator));
    std::reverse(main.begin(), main.end());
    return main;
}

std::vector<KesInterfacePtr> timelineGizmosForLayerNavigators(const KesLayerNavigatorArray &layerNavigators, long timelineKind,
                                                              bool isEntireTransitionCollapsed, bool /*isEntireTransitionSelected*/,
                                                              const KesAnimationGroupNavigatorPtr &animationGroupNavigator, KesTimelinePosition position,
                                                              KesTimelinePosition *nextPosition, KesTimeInterval *timeInterval)
{
    const KesAnimationGroupPtr &sectionGroup = animationGroupNavigator->animationGroup();
    struct Measured {
        KesLayerNavigatorPtr navigator;
        KesTimeInterval interval;
        std::int64_t rows;
    };
    std::vector<Measured> layers;
    KesTimeInterval interval = KesTimeIntervalEmptySeed;
    std::int64_t allRows = 0;
    for (const KesLayerNavigatorPtr &navigator : layerNavigators) {
        const KesLayerPtr &layer = navigator->layer();
        KesTimeInterval layerInterval = KesTimeIntervalEmptySeed;
        std::int64_t attributes = 0;
        for (const KesAttributePtr &attribute : layer->attributes()) {
            const KesMagicMoveBuildPtr build = transitionRowBuild(attribute);
            if (!build) continue;
            ++attributes;
            layerInterval = KesTimeIntervalUnion(layerInterval, build->timeInterval());
        }
        if (attributes == 0) continue;
        const std::int64_t rows = layer->animationGroup()->isExpanded() ? 1 + attributes : 1;
        layers.push_back({navigator, layerInterval, rows});
        allRows += rows;
        interval = KesTimeIntervalUnion(interval, layerInterval);
    }
    if (layers.empty()) {
        if (timeInterval) *timeInterval = KesTimeIntervalEmptySeed;
        return {};
    }
    if (isEntireTransitionCollapsed) {
        if (nextPosition) *nextPosition = position;
        if (timeInterval) *timeInterval = interval;
        return {};
    }
    const bool expanded = sectionGroup->isExpanded();
    const auto count = static_cast<std::int64_t>(layers.size());
    const KesTimelinePosition sectionSpan = expanded ? KesTimelinePositionMake(1 + allRows, count + 1) : KesTimelinePositionMake(1, 0);
    KesTimelinePosition p = KesTimelinePositionMake(position.timelinesAbove, position.dividersAbove + 1);
    Gizmos handles, edges;
    handles.push_back(KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(animationGroupNavigator, interval, timelineKind, p, sectionSpan,
                                                                                         layers.size(), isMiddleSelected(sectionGroup->selection()), false));
    for (long edge : {0L, 1L})
        edges.insert(edges.begin(), KesGizmo_TimelineAnimationGroupEdge::gizmoWithAnimationGroupNavigator(animationGroupNavigator, interval, timelineKind,
                                                                                                         edge, p, sectionSpan));
    p.timelinesAbove += 1;
    if (expanded) {
        p.dividersAbove += 1;
        for (const Measured &measured : layers) {
            const KesLayerPtr &layer = measured.navigator->layer();
            const KesAnimationGroupNavigatorPtr group = measured.navigator->navigatorToAnimationGroup();
            const KesTimelinePosition span = KesTimelinePositionMake(measured.rows, 0);
            addEdges(edges, group, measured.interval, timelineKind, p, span);
            handles.push_back(KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(
                group, measured.interval, timelineKind, p, span, layer->attributes().size(), isMiddleSelected(layer->animationGroup()->selection()), false));
            p.timelinesAbove += 1;
            if (layer->animationGroup()->isExpanded()) {
                for (const KesAttributePtr &attribute : layer->attributes()) {
                    const KesMagicMoveBuildPtr build = transitionRowBuild(attribute);
                    if (!build) continue;
                    const unsigned long selection = build->selection();
                    const bool middle = (selection & KesTimeIntervalSelection_Middle) != 0;
                    const auto first = KesGizmo_TransitionKeyframe::gizmoWithLayerNavigator(measured.navigator, timelineKind, build, p, attribute, 0,
                                                                                            (selection & KesTimeIntervalSelection_Start) != 0, middle);
                    handles.push_back(first);
                    handles.push_back(KesGizmo_TransitionKeyframe::gizmoWithLayerNavigator(measured.navigator, timelineKind, build, p, attribute, 1,
                                                                                           (selection & KesTimeIntervalSelection_End) != 0, middle));
                    handles.push_back(
                        KesGizmo_TransitionTimingFunction::gizmoWithLayerNavigator(measured.navigator, timelineKind, build, p, attribute, 0, middle));
                    handles.push_back(KesGizmo_AttributeLabel::gizmoWithLayerNavigator(measured.navigator, first, timelineKind, p, attribute));
                    handles.push_back(KesGizmo_Timeline::gizmoWithLayerNavigator(measured.navigator, p, attribute, build->timeInterval().max, timelineKind));
                    p.timelinesAbove += 1;
                }
            }
            p.dividersAbove += 1;
        }
    }
    handles.insert(handles.end(), edges.rbegin(), edges.rend());
    if (nextPosition) *nextPosition = p;
    if (timeInterval) *timeInterval = interval;
    return handles;
}
