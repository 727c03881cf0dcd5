#pragma once
// The scene navigator of a transition being edited: the mixed scene whose
// layers preview the builds of a magic move. Besides what every scene
// navigator does, it hands out the navigators of the three summary rows
// (build-ins, build-outs, rebuilds) and makes the edits of the transition
// timeline, where the builds are bars and their start and end values
// keyframes. Each edit walks the transition scene once, mapping builds,
// previews, layers and groups as they were before the edit, and puts the new
// scene into the model through the inherited replaceWith.
//
// The model navigator hands one out for every scene whose class is exactly
// KesSceneTransition.

#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "model/KesSceneTransition.h"

#include <functional>
#include <unordered_map>

class KesMagicMoveBuild;
using KesMagicMoveBuildPtr = std::shared_ptr<const KesMagicMoveBuild>;
class KesValueProvider_Preview;
class KesTimingFunction;
using KesTimingFunctionPtr = std::shared_ptr<const KesTimingFunction>;
namespace ns { class IndexSet; using IndexSetPtr = std::shared_ptr<const IndexSet>; }

class KesSceneTransitionNavigator;
using KesSceneTransitionNavigatorPtr = std::shared_ptr<const KesSceneTransitionNavigator>;

class KesSceneTransitionNavigator final : public KesSceneNavigator {
public:
    // Selection bits of builds and of animation groups, keyed by the objects
    // of the scene as the timeline showed them.
    using BuildSelections = std::unordered_map<const KesObject *, std::uint64_t>;
    using GroupSelections = std::unordered_map<const KesAnimationGroup *, std::uint64_t>;
    // Keyframe indexes (0 the start value, 1 the end value) by preview.
    using PreviewKeyframes = std::unordered_map<const KesValueProvider_Preview *, ns::IndexSetPtr>;
    // The engine of the start-time and duration edits: a build changed by
    // its own selection, and a whole row retimed from its old span.
    using BuildRetimeMap = std::function<KesMagicMoveBuildPtr(const KesMagicMoveBuildPtr &build)>;
    using LayerRetimeMap = std::function<KesLayerPtr(const KesLayerPtr &layer, double oldStart, double oldEnd)>;

    // The scene's class must be exactly KesSceneTransition.
    static KesSceneTransitionNavigatorPtr navigatorWithScene(const KesScenePtr &scene, const KesModelNavigatorPtr &parent);
    KesSceneTransitionNavigator(Key, KesScenePtr scene, KesModelNavigatorPtr parent);

    KesSceneTransitionPtr scene() const { return std::static_pointer_cast<const KesSceneTransition>(KesSceneNavigator::scene()); }

    // ---- timeline rows
    KesAnimationGroupNavigatorPtr navigatorToAnimationGroupBuildIn() const;
    KesAnimationGroupNavigatorPtr navigatorToAnimationGroupBuildOut() const;
    KesAnimationGroupNavigatorPtr navigatorToAnimationGroupRebuild() const;
    // Whichever of the four groups is the old group object; none is an internal error.
    KesObjectPtr navigatedObjectByReplacingAnimationGroup(const KesAnimationGroupPtr &oldGroup, const KesAnimationGroupPtr &newGroup) const override;

    // ---- transition timeline edits; each answers the new model
    // Every build and group takes its entry's bits (0 without one); the canvas
    // selection then follows the timeline's.
    KesObjectPtr changeSelectionsInTransitionTimeline(const BuildSelections &buildSelections, const GroupSelections &groupSelections) const;
    // Wholly selected rows and groups move whole, other builds their selected
    // edges or bars. The offset is limited so that no build starts before 0.
    KesObjectPtr moveSelectionInTransitionTimelineByOffset(double offset) const;
    // Builds of the kind (0 every kind) mapped from one span onto the other.
    KesObjectPtr retimeTransitionTimelinesOfKind(KesBuildKind kind, KesTimeInterval oldInterval, KesTimeInterval newInterval) const;
    // The selected edge of every build; an edit a build refuses leaves it as it was.
    KesObjectPtr changeTimeOfSelectedTransitionTimelineKeyframes(double time) const;
    // Not before 0.
    KesObjectPtr changeStartTimeOfTransitionTimelineSelection(double time) const;
    // Not below 0.05 s.
    KesObjectPtr changeDurationOfTransitionTimelineSelection(double duration) const;
    KesObjectPtr changeTimingFunctionOfTransitionTimelineSelection(const KesTimingFunctionPtr &timingFunction) const;
    // Selected builds through the build map, selected rows and groups
    // through the layer map with the span they are retimed from.
    KesObjectPtr retimeTransitionTimelineSelectionWithTransitionRetimeMap(const BuildRetimeMap &buildMap, const LayerRetimeMap &layerMap) const;
    // A copy of the value as the start (index 0) or end (index 1) of each listed preview.
    KesObjectPtr changeTransitionKeyframes(const PreviewKeyframes &keyframes, const KesValuePtr &value) const;
    // Builds of selected bars, rows and groups go, except the rebuilds that
    // animate a change of value.
    KesObjectPtr deleteTransitionTimelineSelection() const;

    QString className() const override { return QStringLiteral("KesSceneTransitionNavigator"); }

private:
    KesSceneTransitionNavigatorPtr meTransition() const { return std::static_pointer_cast<const KesSceneTransitionNavigator>(self()); }
    // The transition scene walked once: builds, previews, layers and (with
    // the flag) animation groups reach the map, everything else is left alone.
    KesObjectPtr replaceByWalking(const KesTransitiveMapping &mapping, bool visitGroups, bool visitBuilds) const;
};
