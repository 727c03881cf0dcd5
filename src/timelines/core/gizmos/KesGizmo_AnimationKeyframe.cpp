/*
 * Makes the keyframe handles of keyframed attributes. A handle stores an index and reads its time
 * from the attribute's provider when asked.
 */
#include "timelines/core/gizmos/KesGizmo_AnimationKeyframe.h"

KesGizmo_AnimationKeyframePtr KesGizmo_AnimationKeyframe::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, KesTimelinePosition position,
                                                                                 const KesAttributePtr &attribute, std::size_t index, bool selected,
                                                                                 bool adjacentTimingFunctionSelected)
{
    Fields fields;
    fields.layerNavigator = layerNavigator;
    fields.position = position;
    fields.attribute = attribute;
    fields.index = index;
    fields.selected = selected;
    fields.adjacentTimingFunctionSelected = adjacentTimingFunctionSelected;
    return std::make_shared<const KesGizmo_AnimationKeyframe>(std::move(fields));
}

// Without a keyframed provider the time is 0. With one, the index must be below its number of
// times: for times 0, 1.5 and 4, index 1 gives 1.5.
double KesGizmo_AnimationKeyframe::time() const
{
    const KesValueProvider_KeyframedPtr keyframed = keyframeValueProvider();
    return keyframed ? keyframed->times()[index()] : 0;
}

// Keeps the concrete class when a copy is made from changed fields.
KesInterfacePtr KesGizmo_AnimationKeyframe::copyWithFields(Fields fields) const
{
    return std::make_shared<const KesGizmo_AnimationKeyframe>(std::move(fields));
}
