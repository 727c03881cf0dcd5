#pragma once
// The handle lists of the animation timeline and of one section of the
// transition timeline, decided in one place. The order is the hit test's
// (the first handle that contains the pointer wins) and the reverse of the
// drawing order: the playhead head, the ruler and every keyframe lead, so a
// keyframe wins over the row, segment, label, edge or bar beneath it, and
// among keyframes drawn at one place the lower row's, or in one row the
// later one. The navigators sit below the timelines, so these are functions
// taking the navigator first.
//
// A layer attribute has a row in the animation timeline when it is animated
// and keyframed and not driven by another attribute (those rows are the
// driver editor's); in a transition when it is animated and previews a
// magic-move build.

#include "animation/KesTimeInterval.h"
#include "foundation/KesValueBoxing.h"
#include "geometry/KesInterface.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesSceneNavigator.h"

#include <vector>

// Every handle of the scene's animation timeline.
std::vector<KesInterfacePtr> animationTimelineGizmos(const KesSceneNavigatorPtr &sceneNavigator);

// One section of a transition (kind 1 build-in, 2 build-out, 3 rebuild) from
// the position: the section's bar, its layers' bars, keyframes, segments,
// labels and rows, then the edges. Sets the position after the section's
// last row and the union of its build intervals. A section without layers
// with builds returns nothing, leaves the next position alone and reports
// the empty seed; a collapsed transition returns nothing but reports the
// section's interval.
std::vector<KesInterfacePtr> timelineGizmosForLayerNavigators(const KesLayerNavigatorArray &layerNavigators, long timelineKind,
                                                              bool isEntireTransitionCollapsed, bool isEntireTransitionSelected,
                                                              const KesAnimationGroupNavigatorPtr &animationGroupNavigator, KesTimelinePosition position,
                                                              KesTimelinePosition *nextPosition, KesTimeInterval *timeInterval);
