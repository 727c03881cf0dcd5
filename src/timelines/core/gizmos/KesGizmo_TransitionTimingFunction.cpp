/*
 * Joins the shared segment drawing to a magic-move build. The title is fixed at construction from
 * the build that the attribute's preview refers to, whereas the start and end times are read from
 * the build passed in. Both are therefore expected to describe the same build.
 */
#include "timelines/core/gizmos/KesGizmo_TransitionTimingFunction.h"

#include "animation/KesValueProvider_Preview.h"

namespace {

// The title names the function that the attribute's preview builds with.
KesTimingFunctionPtr previewFunction(const KesGizmo_TimingFunction::Fields &fields)
{
    // Each link may be absent: no attribute, a value that is not a preview, or a preview without a
    // build all give null.
    const auto *preview = fields.attribute ? dynamic_cast<const KesValueProvider_Preview *>(fields.attribute->value().get()) : nullptr;
    return preview && preview->magicBuild() ? preview->magicBuild()->timingFunction() : nullptr;
}

} // namespace

// The fields are passed on by copy, not moved, because previewFunction reads the same object and
// the order in which the two arguments are evaluated is unspecified. A free function does the
// lookup since m_magicBuild is not yet set while the base is being built.
KesGizmo_TransitionTimingFunction::KesGizmo_TransitionTimingFunction(Fields fields, KesMagicMoveBuildPtr magicBuild)
    : KesGizmo_TimingFunction(fields, previewFunction(fields)), m_magicBuild(std::move(magicBuild))
{
}

KesGizmo_TransitionTimingFunctionPtr KesGizmo_TransitionTimingFunction::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, long kind,
                                                                                               const KesMagicMoveBuildPtr &magicBuild,
                                                                                               KesTimelinePosition position,
                                                                                               const KesAttributePtr &attribute, std::size_t index,
                                                                                               bool selected)
{
    Fields fields;
    fields.layerNavigator = layerNavigator;
    fields.kind = kind;
    fields.position = position;
    fields.attribute = attribute;
    fields.index = index;
    fields.selected = selected;
    return std::make_shared<const KesGizmo_TransitionTimingFunction>(std::move(fields), magicBuild);
}

std::vector<KesInterfacePtr> KesGizmo_TransitionTimingFunction::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                                      const KesContext *,
                                                                                                      const KesInteractionSpaceTransformer *) const
{
    return {highlightedGizmo()};
}

// The base class cannot name the concrete type, so this override keeps both the type and the build
// in a copy. The constructor makes the title afresh.
KesInterfacePtr KesGizmo_TransitionTimingFunction::copyWithFields(Fields fields) const
{
    return std::make_shared<const KesGizmo_TransitionTimingFunction>(std::move(fields), m_magicBuild);
}
