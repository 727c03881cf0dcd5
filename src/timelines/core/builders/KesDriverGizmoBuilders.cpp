/*
 * Builds the handle list of one driver from its master and slave attributes. gizmosForHook first
 * joins the keyed intervals of the slaves, because every slave row needs the result, then collects
 * the master's handles and one batch per slave. It finally regroups the list, moving the keyframes
 * out of their rows and putting the playhead and ruler in front. The position of a handle in the
 * list decides which one takes the pointer, so the order of the insertions matters.
 */
#include "timelines/core/builders/KesDriverGizmoBuilders.h"

#include "animation/KesValueProvider_Keyframed.h"
#include "model/KesLayer.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSIndexSet.h"
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"
#include "timelines/core/gizmos/KesGizmo_HookKeyframeToggle.h"
#include "timelines/core/gizmos/KesGizmo_HookMasterTitle.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayhead.h"
#include "timelines/core/gizmos/KesGizmo_HookPlayheadLine.h"
#include "timelines/core/gizmos/KesGizmo_HookRuler.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveAdd.h"
#include "timelines/core/gizmos/KesGizmo_HookSlaveTitle.h"
#include "timelines/core/gizmos/KesGizmo_Timeline.h"

#include <algorithm>
#include <iterator>

namespace {

// A null index set counts as nothing selected.
bool holdsIndex(const ns::IndexSetPtr &indexes, std::size_t index) { return indexes && indexes->containsIndex(index); }

} // namespace

std::vector<KesInterfacePtr> gizmosForHook(const KesSceneNavigatorPtr &sceneNavigator, const KesSceneNavigator::KesHook &hook,
                                           const std::vector<KesLayerAttributeNavigatorPtr> &emptyMasterHooks)
{
    // The master is read with front() and the slave count is size() - 1, which would wrap around
    // for an empty hook.
    KES_ASSERT(!hook.empty(), "hook.count > 0");
    const KesLayerAttributeNavigatorPtr &master = hook.front();
    const std::size_t slaveCount = hook.size() - 1;
    // Joined before any row is made: slaves keyed over 0 to 50 and 20 to 120 give 0 to 120, and
    // both rows then receive 120 as their end.
    KesTimeInterval allSlaves = KesTimeIntervalEmptySeed;
    for (std::size_t i = 1; i < hook.size(); ++i) {
        const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(hook[i]->attribute()->value().get());
        if (keyframed) allSlaves = KesTimeIntervalUnion(allSlaves, keyframed->animationTimeInterval());
    }
    // Null entries are skipped, but the master is dereferenced, so it must not be null when there
    // are entries to compare.
    const bool isEmptyMasterHook = std::any_of(emptyMasterHooks.begin(), emptyMasterHooks.end(),
                                               [&](const KesLayerAttributeNavigatorPtr &entry) { return entry && entry->isEquivalentTo(*master); });

    std::vector<KesInterfacePtr> gizmos = gizmosForHookMaster(master, slaveCount, isEmptyMasterHook);
    for (std::size_t i = 0; i < slaveCount; ++i) {
        // Index 0 of the hook is the master, so slave i is hook[1 + i] and its row number equals
        // its index in the hook. With two slaves the rows are 1 and 2, and the add row is 3.
        const std::vector<KesInterfacePtr> row = gizmosForHookSlave(hook[1 + i], KesTimelinePositionMake(std::int64_t(1 + i), 1), master, allSlaves,
                                                                    long(slaveCount));
        gizmos.insert(gizmos.end(), row.begin(), row.end());
    }

    // The add row, for the one selected sublayer of the deepest edited layer.
    const KesLayerNavigatorPtr edited = sceneNavigator->navigatorToDeepestEditedLayer();
    if (edited && edited->layer()->selectedSublayers().size() == 1) {
        const KesLayerNavigatorPtr selected = edited->navigatorToSublayer(edited->layer()->selectedSublayers().front());
        if (selected)
            gizmos.push_back(KesGizmo_HookSlaveAdd::gizmoWithMasterHookNavigator(master, selected, KesTimelinePositionMake(std::int64_t(1 + slaveCount), 1),
                                                                                 false));
    }

    // From here on handles go in at the front, so the one inserted last ends up first. The
    // playhead line goes in before the keyframes are moved, which leaves it behind them.
    gizmos.insert(gizmos.begin(), KesGizmo_HookPlayheadLine::gizmoWithMasterHookNavigator(master));
    // Every slave keyframe leads, as one block in its order.
    std::vector<KesInterfacePtr> keyframes;
    const auto isKeyframe = [](const KesInterfacePtr &gizmo) { return dynamic_cast<const KesGizmo_Keyframe *>(gizmo.get()) != nullptr; };
    // The copy must come before the removal, which does not preserve the removed handles. Both
    // keep relative order: title, k0, k1, segment, row becomes k0, k1 and title, segment, row.
    std::copy_if(gizmos.begin(), gizmos.end(), std::back_inserter(keyframes), isKeyframe);
    gizmos.erase(std::remove_if(gizmos.begin(), gizmos.end(), isKeyframe), gizmos.end());
    gizmos.insert(gizmos.begin(), keyframes.begin(), keyframes.end());
    gizmos.insert(gizmos.begin(), KesGizmo_HookRuler::gizmoWithMasterHookNavigator(master));
    gizmos.insert(gizmos.begin(), KesGizmo_HookPlayhead::gizmoWithMasterHookNavigator(master));
    return gizmos;
}

std::vector<KesInterfacePtr> gizmosForHookMaster(const KesLayerAttributeNavigatorPtr &masterNavigator, std::size_t slaveCount, bool isEmptyMasterHook)
{
    return {KesGizmo_HookMasterTitle::gizmoWithHookNavigator(masterNavigator, KesTimelinePositionMake(0, 0), slaveCount != 0 || isEmptyMasterHook)};
}

std::vector<KesInterfacePtr> gizmosForHookSlave(const KesLayerAttributeNavigatorPtr &slaveNavigator, KesTimelinePosition position,
                                                const KesLayerAttributeNavigatorPtr &masterHookNavigator, KesTimeInterval allSlavesInterval,
                                                long allSlavesCount)
{
    const auto *keyframed = dynamic_cast<const KesValueProvider_Keyframed *>(slaveNavigator->attribute()->value().get());
    // The cast result is dereferenced below, so a value of another kind has to stop here.
    KES_ASSERT(keyframed != nullptr, "Unable to retrieve gizmos for hook slave; this is not a KesValueProvider_Keyframed");
    std::vector<KesInterfacePtr> gizmos;
    // Kept in a variable because the toggle is built from this same title handle.
    const auto title = KesGizmo_HookSlaveTitle::gizmoWithHookNavigator(slaveNavigator, masterHookNavigator, allSlavesCount, position);
    gizmos.push_back(title);
    gizmos.push_back(KesGizmo_HookKeyframeToggle::gizmoWithHookNavigator(slaveNavigator, title));
    const KesLayerNavigatorPtr &layer = slaveNavigator->parentLayer();
    const KesAttributePtr &attribute = slaveNavigator->attribute();
    const ns::IndexSetPtr &segments = keyframed->selectedTimingFunctionIndexes();
    for (std::size_t k = 0; k < keyframed->times().size(); ++k) {
        // Segment k runs from keyframe k to k + 1, so a keyframe touches segments k - 1 and k.
        // With segment 1 selected, keyframes 1 and 2 are adjacent. The k > 0 test keeps the
        // unsigned k - 1 from wrapping.
        const bool adjacent = holdsIndex(segments, k) || (k > 0 && holdsIndex(segments, k - 1));
        gizmos.push_back(
            KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(layer, position, attribute, k, holdsIndex(keyframed->selectedKeyframeIndexes(), k), adjacent));
        // A segment needs a keyframe before it, so three keyframes give two segments and a single
        // one gives none.
        if (k > 0) gizmos.push_back(KesGizmo_AnimationTimingFunction::gizmoWithLayerNavigator(layer, 0, position, attribute, k - 1, holdsIndex(segments, k - 1)));
    }
    // Added last so that the title, toggle and segments lying over the row are hit before it.
    gizmos.push_back(KesGizmo_Timeline::gizmoWithLayerNavigator(layer, position, attribute, allSlavesInterval.max, 0));
    return gizmos;
}
