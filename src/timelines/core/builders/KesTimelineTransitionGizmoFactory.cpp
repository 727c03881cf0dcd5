/*
 * Serves the transition timeline's handles to callers that know only the general navigator and
 * object types. A group navigator is narrowed to its real class, the arguments go on to a gizmo
 * class or to the section builder, and the result comes back as plain objects. The factory adds no
 * fields of its own, so its calls need no particular order.
 */
#include "timelines/core/builders/KesTimelineTransitionGizmoFactory.h"

#include "platform/core/KesAssert.h"
#include "timelines/core/builders/KesTimelineGizmoBuilders.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"
#include "timelines/core/gizmos/KesGizmo_Ruler.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroup.h"
#include "timelines/core/gizmos/KesGizmo_TimelineAnimationGroupEdge.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayhead.h"
#include "timelines/core/gizmos/KesGizmo_TimelinePlayheadLine.h"

namespace {

// Gives the group navigator that the gizmos need, sharing ownership with the argument. A navigator
// of another class casts to null, so the class is asserted before the result is handed out.
KesAnimationGroupNavigatorPtr groupNavigator(const KesNavigatorPtr &navigator)
{
    auto group = std::dynamic_pointer_cast<const KesAnimationGroupNavigator>(navigator);
    KES_ASSERT_CLASS(navigator, KesAnimationGroupNavigator, "KesAnimationGroupNavigator");
    return group;
}

} // namespace

std::vector<KesObjectPtr> KesTimelineTransitionGizmoFactory::timelineGizmosForLayerNavigators(
    const KesLayerNavigatorArray &layerNavigators, long timelineKind, bool isEntireTransitionCollapsed, bool isEntireTransitionSelected,
    const KesNavigatorPtr &animationGroupNavigator, KesTimelinePosition position, KesTimelinePosition *nextPosition, KesTimeInterval *timeInterval) const
{
    // The leading :: picks the free function; without it the name would find this method itself,
    // whose navigator and result types differ.
    const std::vector<KesInterfacePtr> gizmos =
        ::timelineGizmosForLayerNavigators(layerNavigators, timelineKind, isEntireTransitionCollapsed, isEntireTransitionSelected,
                                           groupNavigator(animationGroupNavigator), position, nextPosition, timeInterval);
    // Vectors of different pointer types do not convert, so the pointers are copied over one by
    // one, keeping the order that the hit test relies on.
    return std::vector<KesObjectPtr>(gizmos.begin(), gizmos.end());
}

KesObjectPtr KesTimelineTransitionGizmoFactory::playheadGizmo(const KesSceneNavigatorPtr &sceneNavigator) const
{
    return KesGizmo_TimelinePlayhead::gizmoWithSceneNavigator(sceneNavigator);
}

KesObjectPtr KesTimelineTransitionGizmoFactory::playheadLineGizmo(const KesSceneNavigatorPtr &sceneNavigator) const
{
    return KesGizmo_TimelinePlayheadLine::gizmoWithSceneNavigator(sceneNavigator);
}

KesObjectPtr KesTimelineTransitionGizmoFactory::rulerGizmo() const { return KesGizmo_Ruler::gizmo(); }

KesObjectPtr KesTimelineTransitionGizmoFactory::animationGroupGizmo(const KesNavigatorPtr &animationGroupNavigator, KesTimeInterval timeInterval, long kind,
                                                                   KesTimelinePosition position, KesTimelinePosition span, long childrenCount, bool selected,
                                                                   bool highlighted, const KesObjectPtr &) const
{
    // The count is clamped before it becomes unsigned, since -1 would otherwise turn into the
    // largest unsigned long; 3 stays 3.
    return KesGizmo_TimelineAnimationGroup::gizmoWithAnimationGroupNavigator(groupNavigator(animationGroupNavigator), timeInterval, kind, position, span,
                                                                             static_cast<unsigned long>(std::max(0L, childrenCount)), selected, highlighted);
}

KesObjectPtr KesTimelineTransitionGizmoFactory::animationGroupEdgeGizmo(const KesNavigatorPtr &animationGroupNavigator, KesTimeInterval timeInterval,
                                                                       long kind, long edge, KesTimelinePosition position, KesTimelinePosition span,
                                                                       bool highlighted, bool aligned, const KesObjectPtr &) const
{
    // The fields are filled in one by one because this edge also carries highlighted and aligned,
    // which the section builder does not pass for its edges.
    KesGizmo_TimelineAnimationGroupEdge::Fields fields;
    fields.animationGroupNavigator = groupNavigator(animationGroupNavigator);
    fields.timeInterval = timeInterval;
    fields.kind = kind;
    fields.edge = edge;
    fields.position = position;
    fields.span = span;
    fields.highlighted = highlighted;
    fields.aligned = aligned;
    return std::make_shared<const KesGizmo_TimelineAnimationGroupEdge>(std::move(fields));
}

bool KesTimelineTransitionGizmoFactory::isKeyframeGizmo(const KesObjectPtr &gizmo) const
{
    // Subclasses such as the animation keyframe count too, and a null gizmo gives false.
    return dynamic_cast<const KesGizmo_Keyframe *>(gizmo.get()) != nullptr;
}
