/*
 * Makes the handles of the segments between neighbouring keyframes. The timing function is looked
 * up once, when the gizmo is made, while the start and end times are read from the provider on
 * each call.
 */
#include "timelines/core/gizmos/KesGizmo_AnimationTimingFunction.h"

namespace {

// Null when the attribute is missing, is not keyframed, or has no function at the index.
KesTimingFunctionPtr functionAt(const KesGizmo_TimingFunction::Fields &fields)
{
    const auto keyframed = fields.attribute ? std::dynamic_pointer_cast<const KesValueProvider_Keyframed>(fields.attribute->value()) : nullptr;
    return keyframed && fields.index < keyframed->timingFunctions().size() ? keyframed->timingFunctions()[fields.index] : nullptr;
}

} // namespace

// The fields are copied into the base, not moved: arguments are evaluated in no fixed order, so a
// move could empty them before functionAt reads the attribute.
KesGizmo_AnimationTimingFunction::KesGizmo_AnimationTimingFunction(Fields fields) : KesGizmo_TimingFunction(fields, functionAt(fields)) {}

KesGizmo_AnimationTimingFunctionPtr KesGizmo_AnimationTimingFunction::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, long kind,
                                                                                             KesTimelinePosition position, const KesAttributePtr &attribute,
                                                                                             std::size_t index, bool selected)
{
    Fields fields;
    fields.layerNavigator = layerNavigator;
    fields.kind = kind;
    fields.position = position;
    fields.attribute = attribute;
    fields.index = index;
    fields.selected = selected;
    return std::make_shared<const KesGizmo_AnimationTimingFunction>(std::move(fields));
}

double KesGizmo_AnimationTimingFunction::startTime() const
{
    const KesValueProvider_KeyframedPtr keyframed = keyframeValueProvider();
    return keyframed && index() < keyframed->times().size() ? keyframed->times()[index()] : 0;
}

// With times 0, 1 and 3, index 1 runs from 1 to 3, while index 2 has no next keyframe and gives 0.
double KesGizmo_AnimationTimingFunction::endTime() const
{
    const KesValueProvider_KeyframedPtr keyframed = keyframeValueProvider();
    return keyframed && index() + 1 < keyframed->times().size() ? keyframed->times()[index() + 1] : 0;
}

KesInterfacePtr KesGizmo_AnimationTimingFunction::copyWithFields(Fields fields) const
{
    return std::make_shared<const KesGizmo_AnimationTimingFunction>(std::move(fields));
}
