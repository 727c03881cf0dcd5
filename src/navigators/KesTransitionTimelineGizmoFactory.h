#pragma once
// The transition timeline's handles: the mixer only decides which handles
// the timeline shows and in which order; the handle objects, their drawing,
// hit testing and the layout of each layer's rows are the timeline view's.
// Bars and rows are given the navigators of the transition scene's timeline
// groups (KesAnimationGroupNavigator), as opaque navigators.
// The timeline implements this factory and installs it through
// KesInstalled<KesTransitionTimelineGizmoFactory> when the application
// starts; asking for handles before one is installed is a programming error.
// The handles come back as opaque objects.

#include "platform/core/KesInstalled.h"
#include "animation/KesTimeInterval.h"
#include "foundation/KesValueBoxing.h"
#include "platform/core/KesObject.h"

#include <memory>
#include <vector>

class KesNavigator;
class KesLayerNavigator;
class KesSceneNavigator;
using KesNavigatorPtr = std::shared_ptr<const KesNavigator>;
using KesLayerNavigatorPtr = std::shared_ptr<const KesLayerNavigator>;
using KesLayerNavigatorArray = std::vector<KesLayerNavigatorPtr>;
using KesSceneNavigatorPtr = std::shared_ptr<const KesSceneNavigator>;

class KesTransitionTimelineGizmoFactory {
public:
    virtual ~KesTransitionTimelineGizmoFactory() = default;

    // The row handles of the layers in a row group (timeline kind 1 build-in,
    // 2 build-out, 3 rebuild) starting at the position; sets the next free
    // position and the interval the rows cover (null for no rows).
    virtual std::vector<KesObjectPtr> timelineGizmosForLayerNavigators(const KesLayerNavigatorArray &layerNavigators, long timelineKind,
                                                                       bool isEntireTransitionCollapsed, bool isEntireTransitionSelected,
                                                                       const KesNavigatorPtr &animationGroupNavigator, KesTimelinePosition position,
                                                                       KesTimelinePosition *nextPosition, KesTimeInterval *timeInterval) const = 0;
    virtual KesObjectPtr playheadGizmo(const KesSceneNavigatorPtr &sceneNavigator) const = 0;
    virtual KesObjectPtr playheadLineGizmo(const KesSceneNavigatorPtr &sceneNavigator) const = 0;
    virtual KesObjectPtr rulerGizmo() const = 0;
    virtual KesObjectPtr animationGroupGizmo(const KesNavigatorPtr &animationGroupNavigator, KesTimeInterval timeInterval, long kind,
                                             KesTimelinePosition position, KesTimelinePosition span, long childrenCount, bool selected,
                                             bool highlighted, const KesObjectPtr &substitutedGizmo) const = 0;
    // Edge 0 the start, 1 the end.
    virtual KesObjectPtr animationGroupEdgeGizmo(const KesNavigatorPtr &animationGroupNavigator, KesTimeInterval timeInterval, long kind, long edge,
                                                 KesTimelinePosition position, KesTimelinePosition span, bool highlighted, bool aligned,
                                                 const KesObjectPtr &substitutedGizmo) const = 0;
    // Whether a handle is a keyframe's (those lead the list, so a keyframe
    // under a row bar wins the hit test).
    virtual bool isKeyframeGizmo(const KesObjectPtr &gizmo) const = 0;
};
