// The transition timeline's handles: one bar for the whole transition, below
// it the rows of the build-out, rebuilt and build-in layers.

#include "navigators/KesTransitionModelMixer.h"

#include "animation/KesValueProvider_Preview.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "navigators/KesSceneTransitionNavigator.h"
#include "navigators/KesTransitionTimelineGizmoFactory.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

// Sorts the layers of a mixed model into the three lists by the class of preview their first
// animated attribute holds. One attribute is enough to tell, since the mixer gives the animated
// attributes of one layer previews of one kind. A layer with no animated attribute lands in no
// list, and so gets no row in the timeline.
void KesTransitionModelMixer::getNavigatorsOfBuildInLayers(KesLayerNavigatorArray *buildInLayers, KesLayerNavigatorArray *buildOutLayers,
                                                           KesLayerNavigatorArray *rebuildLayers, const KesModelPtr &transitionModel)
{
    KesLayerNavigatorArray buildIn, buildOut, rebuild;
    // Without an edited scene the three lists stay empty and are still handed out below.
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(transitionModel)->navigatorToEditedScene();
    if (scene) {
        for (const KesLayerNavigatorPtr &navigator : scene->navigatorToRootLayer()->navigatorsToAllTransitiveSublayersIncludingSelf()) {
            const std::vector<KesAttributePtr> attributes = navigator->layer()->attributes();
            const auto first = std::find_if(attributes.begin(), attributes.end(), [](const KesAttributePtr &a) { return a->isAnimated(); });
            if (first == attributes.end()) continue;
            const KesObjectPtr &value = (*first)->value();
            KES_ASSERT_CLASS(value, KesValueProvider_Preview, "KesValueProvider_Preview");
            if (kes_isKind<KesValueProvider_PreviewBuildIn>(value.get()))
                buildIn.push_back(navigator);
            else if (kes_isKind<KesValueProvider_PreviewBuildOut>(value.get()))
                buildOut.push_back(navigator);
            else if (kes_isKind<KesValueProvider_PreviewRebuild>(value.get()))
                rebuild.push_back(navigator);
        }
    }
    // Each list is gathered locally and then moved out, so whatever the caller's array held before
    // is replaced, not added to. A null pointer means that the caller does not want that list.
    if (buildInLayers) *buildInLayers = std::move(buildIn);
    if (buildOutLayers) *buildOutLayers = std::move(buildOut);
    if (rebuildLayers) *rebuildLayers = std::move(rebuild);
}

// Lays out the rows first and assembles the result afterwards: the bar for the whole transition
// needs the union of the rows' intervals and the position the last row leaves behind. The order of
// the returned handles matters too, as the hit test goes by it.
std::vector<KesObjectPtr> KesTransitionModelMixer::gizmosForTransitionModel(const KesModelPtr &transitionModel)
{
    const auto factory = KesInstalled<KesTransitionTimelineGizmoFactory>::current();
    KES_ASSERT(factory != nullptr, "No transition timeline handle factory is installed");
    KesLayerNavigatorArray buildIn, buildOut, rebuild;
    getNavigatorsOfBuildInLayers(&buildIn, &buildOut, &rebuild, transitionModel);

    const KesScenePtr &scene = transitionModel->scenes().at(0);
    const KesSceneNavigatorPtr sceneNavigator = KesModelNavigator::navigatorWithModel(transitionModel)->navigatorToSceneWithIndex(0);
    const auto transitionNavigator = std::dynamic_pointer_cast<const KesSceneTransitionNavigator>(sceneNavigator);
    KES_ASSERT_CLASS(sceneNavigator, KesSceneTransitionNavigator, "KesSceneTransitionNavigator");
    const KesNavigatorPtr wholeGroup = sceneNavigator->navigatorToAnimationGroup();
    const auto groupNavigator = [&](KesBuildKind kind) -> KesNavigatorPtr {
        switch (kind) {
        case KesBuildKind_BuildIn: return transitionNavigator->navigatorToAnimationGroupBuildIn();
        case KesBuildKind_BuildOut: return transitionNavigator->navigatorToAnimationGroupBuildOut();
        case KesBuildKind_Rebuild: return transitionNavigator->navigatorToAnimationGroupRebuild();
        default: return wholeGroup;
        }
    };
    // The selection is a set of bits, so the middle counts as selected whether or not other parts
    // of the interval are selected with it.
    const bool entireSelected = (scene->animationGroup()->selection() & KesTimeIntervalSelection_Middle) != 0;
    const bool collapsed = !scene->animationGroup()->isExpanded();

    KesTimelinePosition position = collapsed ? KesTimelinePositionMake(1, 0) : KesTimelinePositionMake(1, 1);
    KesTimeInterval buildInInterval = KesTimeIntervalNull(), buildOutInterval = KesTimeIntervalNull(), rebuildInterval = KesTimeIntervalNull();
    std::vector<KesObjectPtr> rows;
    // The factory gets the current position as its start and puts the next free one back through
    // the pointer. Each call therefore continues where the one before ended, and the interval of
    // its layers comes back separately.
    const auto addRows = [&](const KesLayerNavigatorArray &navigators, KesBuildKind kind, KesTimeInterval *interval) {
        const std::vector<KesObjectPtr> gizmos =
            factory->timelineGizmosForLayerNavigators(navigators, kind, collapsed, entireSelected, groupNavigator(kind),
                                                      position, &position, interval);
        rows.insert(rows.end(), gizmos.begin(), gizmos.end());
    };
    // The order of these three calls is the order of the row groups in the timeline, because they
    // share the one running position.
    addRows(buildOut, KesBuildKind_BuildOut, &buildOutInterval);
    addRows(rebuild, KesBuildKind_Rebuild, &rebuildInterval);
    addRows(buildIn, KesBuildKind_BuildIn, &buildInInterval);

    // A row group without layers covers no interval: it is left out, since
    // a union with the null interval would be null.
    KesTimeInterval whole = KesTimeIntervalNull();
    // Takes the first interval that is not null as it is and widens it by the others. With no
    // build-in layers, a build-out from 0 to 1 and a rebuild from 0.5 to 2, the whole runs from 0
    // to 2. With no layers in any group it stays null.
    for (const KesTimeInterval interval : {buildInInterval, buildOutInterval, rebuildInterval}) {
        if (KesTimeIntervalIsNull(interval)) continue;
        whole = KesTimeIntervalIsNull(whole) ? interval : KesTimeIntervalUnion(whole, interval);
    }

    const KesTimelinePosition barPosition = KesTimelinePositionMake(0, 1);
    std::vector<KesObjectPtr> gizmos;
    // The 6 are the handles added besides the rows: playhead, ruler, playhead line, the bar and
    // its two edges.
    gizmos.reserve(rows.size() + 6);
    gizmos.push_back(factory->playheadGizmo(sceneNavigator));
    gizmos.push_back(factory->rulerGizmo());
    // Keyframe handles lead, in their own order, so that a keyframe lying
    // under a row bar wins the hit test.
    std::vector<KesObjectPtr> others;
    // Keyframe handles go straight into the result; the other rows wait until the playhead line
    // and the bar are in.
    for (const KesObjectPtr &gizmo : rows) (factory->isKeyframeGizmo(gizmo) ? gizmos : others).push_back(gizmo);
    gizmos.push_back(factory->playheadLineGizmo(sceneNavigator));
    // By now the position is the one left by the last row group, so this has to come after all the
    // rows are made.
    gizmos.push_back(factory->animationGroupGizmo(wholeGroup, whole, 0, barPosition, position, 3, entireSelected, false, nullptr));
    gizmos.insert(gizmos.end(), others.begin(), others.end());
    // The two edge handles differ only in the 0 and the 1 that name the edge.
    gizmos.push_back(factory->animationGroupEdgeGizmo(wholeGroup, whole, 0, 0, barPosition, position, false, false, nullptr));
    gizmos.push_back(factory->animationGroupEdgeGizmo(wholeGroup, whole, 0, 1, barPosition, position, false, false, nullptr));
    return gizmos;
}
