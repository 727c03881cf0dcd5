/*
 * Turns animated layer attributes into the ordered handle lists of the two timelines. The
 * animation timeline is handed to a builder made for the call. A transition section is built here
 * in two passes: the first collects the layers that have magic-move builds, with their intervals
 * and row counts, and the second walks them with a running position, placing the section bar, the
 * layer bars and the attribute rows. The totals must be known first because the section bar is
 * made before its layers yet needs their joint interval and span.
 */
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"

#include "timelines/core/builders/KesAnimationTimelineGizmoBuilder.h"

#include "animation/KesValueProvider_Preview.h"
#include "interaction/KesMagicMove_Build.h"
#include "model/KesLayer.h"
#include "model/KesScene.h"
#include "timelines/core/gizmos/KesGizmo_AttributeLabel.h"
#include "timelines/core/gizmos/KesGizmo_Timeline.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_TransitionTimingFunction.h"

namespace {

using Gizmos = std::vector<KesInterfacePtr>;

// The build of an attribute with a transition row, else nil.
KesMagicMoveBuildPtr transitionRowBuild(const KesAttributePtr &attribute)
{
    // Both passes below ask this same question, so the rows counted and the rows placed agree.
    // Casting a missing value gives null, so an attribute without a value, or with another kind of
    // provider, simply has no row.
    if (!attribute->isAnimated()) return nullptr;
    const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(attribute->value().get());
    return preview ? preview->magicBuild() : nullptr;
}

bool isMiddleSelected(std::uint64_t selection) { return (selection & KesTimeIntervalSelection_Middle) != 0; }

void addEdges(Gizmos &into, const KesAnimationGroupNavigatorPtr &group, KesTimeInterval interval, long kind, KesTimelinePosition position,
              KesTimelinePosition span)
{
    for (long edge : {0L, 1L})
        into.push_back(KesGizmo_TimelineAnimationGroupEdge::gizmoWithAnimationGroupNavigator(group, interval, kind, edge, position, span));
}

} // namespace

std::vector<KesInterfacePtr> animationTimelineGizmos(const KesSceneNavigatorPtr &sceneNavigator)
{
    KesAnimationTimelineGizmoBuilder fresh;
    return fresh.gizmosForScene(sceneNavigator);
}

// The group navigator is dereferenced before the layers are looked at, so it must be set even when
// there are none. Both out pointers may be null.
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
        // A collapsed layer keeps just its bar; an expanded one adds a row per build, so two
        // builds give 3 rows. The interval is the same either way, so folding a layer does not
        // shorten its bar.
        const std::int64_t rows = layer->animationGroup()->isExpanded() ? 1 + attributes : 1;
        layers.push_back({navigator, layerInterval, rows});
        allRows += rows;
        interval = KesTimeIntervalUnion(interval, layerInterval);
    }
    // The next position is not written here, so the caller must have set it beforehand.
    if (layers.empty()) {
        if (timeInterval) *timeInterval = KesTimeIntervalEmptySeed;
        return {};
    }
    // Comes after the measuring because the interval is still reported; the next section then
    // starts where this one would have.
    if (isEntireTransitionCollapsed) {
        if (nextPosition) *nextPosition = position;
        if (timeInterval) *timeInterval = interval;
        return {};
    }
    const bool expanded = sectionGroup->isExpanded();
    const auto count = static_cast<std::int64_t>(layers.size());
    // Counts rows and dividers from the section bar to the end. With one expanded layer of two
    // builds and one collapsed layer, allRows is 3 + 1 = 4 and the span is 5 rows and 3 dividers.
    // Starting from 0, 0, the bar sits at 0, 1 and the walk below ends at 5, 4, which is bar plus
    // span. A change to the steps of p must be matched here.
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
                    // Kept in a variable because the label below is placed beside this mark. A
                    // selected middle is passed to both keyframes and to the segment between them.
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
    // Reversed, the edges of a lower layer precede those of a higher one, and the section's own
    // come last. For layers A and B the order is B1, B0, A1, A0, then the section's 0 and 1.
    handles.insert(handles.end(), edges.rbegin(), edges.rend());
    if (nextPosition) *nextPosition = p;
    if (timeInterval) *timeInterval = interval;
    return handles;
}
