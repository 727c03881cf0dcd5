#pragma once
// The handle list of one driver in the driver editor. A driver is its master
// attribute followed by its slave attributes, whose keyframe times are
// master values. The order is the hit test's (the first handle containing
// the pointer wins) and the reverse of the drawing order: the playhead head,
// the ruler, every slave keyframe (slave by slave, in index order), the
// playhead line, the master title, then per slave its title, toggle,
// segments and row, and last the add row.
//
// Rows: the master title at {0, 0}, slave i at {1 + i, 1}, the add row at
// {1 + slave count, 1}. The add row stands only while exactly one sublayer
// of the deepest edited layer is selected. Every slave row lasts to the
// largest master value keyed in any slave. The navigators sit below the
// timelines, so these are functions taking the navigator first.

#include "animation/KesTimeInterval.h"
#include "foundation/KesValueBoxing.h"
#include "geometry/KesInterface.h"
#include "navigators/KesLayerAttributeNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include <vector>

// Every handle of one driver; the hook must hold at least its master (asserted).
// The master's title can be deleted when it has slaves or is one of the
// empty master hooks (compared by equivalence).
std::vector<KesInterfacePtr> gizmosForHook(const KesSceneNavigatorPtr &sceneNavigator, const KesSceneNavigator::KesHook &hook,
                                           const std::vector<KesLayerAttributeNavigatorPtr> &emptyMasterHooks);

// The master's title row.
std::vector<KesInterfacePtr> gizmosForHookMaster(const KesLayerAttributeNavigatorPtr &masterNavigator, std::size_t slaveCount, bool isEmptyMasterHook);

// One slave's row: title, toggle, keyframe 0, keyframe 1, segment 0, keyframe 2, segment 1, …, row. The
// slave's value must be keyframed (asserted).
std::vector<KesInterfacePtr> gizmosForHookSlave(const KesLayerAttributeNavigatorPtr &slaveNavigator, KesTimelinePosition position,
                                                const KesLayerAttributeNavigatorPtr &masterHookNavigator, KesTimeInterval allSlavesInterval,
                                                long allSlavesCount);
