/*
 * Supplies the time and the displayed value for one end of a magic-move build, on top of the
 * keyframe behaviour it inherits. The index picks the end throughout: 0 is the start and anything
 * else the end. Times come from the build held here, while values are pieced together from that
 * build and the preview stored in the attribute, so the two must be of matching kinds. No method
 * changes an existing gizmo; highlighting or moving to another model yields a new one that shares
 * the same build.
 */
#include "timelines/core/gizmos/KesGizmo_TransitionKeyframe.h"

#include "animation/KesValueProvider_Preview.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/KesAssert.h"

KesGizmo_TransitionKeyframe::KesGizmo_TransitionKeyframe(Fields fields, KesMagicMoveBuildPtr magicBuild)
    : KesGizmo_Keyframe(std::move(fields)), m_magicBuild(std::move(magicBuild))
{
    KES_ASSERT_TEXT(m_magicBuild != nullptr, "magicBuild != nil", "");
}

KesGizmo_TransitionKeyframePtr KesGizmo_TransitionKeyframe::gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, long kind,
                                                                                   const KesMagicMoveBuildPtr &magicBuild, KesTimelinePosition position,
                                                                                   const KesAttributePtr &attribute, std::size_t index, bool selected,
                                                                                   bool adjacentTimingFunctionSelected)
{
    Fields fields;
    fields.layerNavigator = layerNavigator;
    fields.kind = kind;
    fields.position = position;
    fields.attribute = attribute;
    fields.index = index;
    fields.selected = selected;
    fields.adjacentTimingFunctionSelected = adjacentTimingFunctionSelected;
    return std::make_shared<const KesGizmo_TransitionKeyframe>(std::move(fields), magicBuild);
}

// For a build running from 1 to 3, index 0 gives 1 and index 1 gives 3. The build is dereferenced
// unchecked, which is why the constructor insists on one.
double KesGizmo_TransitionKeyframe::time() const
{
    const KesTimeInterval interval = m_magicBuild->timeInterval();
    return index() == 0 ? interval.min : interval.max;
}

KesValuePtr KesGizmo_TransitionKeyframe::valueInContext(const KesContext *) const
{
    const KesObjectPtr &value = attribute()->value();
    const auto *preview = dynamic_cast<const KesValueProvider_Preview *>(value.get());
    if (!preview) {
        KES_FAIL("Object must be of class %@ (is class %@). %@", QStringLiteral("KesValueProvider_Preview"), value ? value->className() : QStringLiteral("nil"),
                 QString());
        return nullptr;
    }
    const bool start = index() == 0;
    // A build-in's preview is asked only for the end value, so the start has to come from the
    // build itself. If the held build is not a build-in, the start is null while the end still
    // answers.
    if (const auto *in = dynamic_cast<const KesValueProvider_PreviewBuildIn *>(preview)) {
        const auto *build = dynamic_cast<const KesMagicMoveBuildIn *>(m_magicBuild.get());
        return start ? (build ? build->startValue() : nullptr) : in->endValue();
    }
    // The mirror case: the preview supplies the start and the build the end, which is null if the
    // held build is not a build-out.
    if (const auto *out = dynamic_cast<const KesValueProvider_PreviewBuildOut *>(preview)) {
        const auto *build = dynamic_cast<const KesMagicMoveBuildOut *>(m_magicBuild.get());
        return start ? out->startValue() : (build ? build->endValue() : nullptr);
    }
    if (const auto *re = dynamic_cast<const KesValueProvider_PreviewRebuild *>(preview)) return start ? re->startValue() : re->endValue();
    // Any other kind of preview gives null without the failure report that a non-preview value
    // gets above.
    return nullptr;
}

std::vector<KesInterfacePtr> KesGizmo_TransitionKeyframe::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                                const KesContext *,
                                                                                                const KesInteractionSpaceTransformer *) const
{
    return {highlightedGizmo()};
}

KesInterfacePtr KesGizmo_TransitionKeyframe::equivalentInterfaceForModel(const KesModel *model) const
{
    if (!model) return nullptr;
    auto navigator = std::dynamic_pointer_cast<const KesLayerNavigator>(layerNavigator()->equivalentNavigatorWithNewRootObject(model->self()));
    if (!navigator) return nullptr;
    // The attribute is looked up again by name on the newer layer, because the old pointer belongs
    // to the old model. Null means that the segment's end has no counterpart there.
    const KesAttributePtr found = navigator->layer()->attributeForName(attribute()->name());
    if (!found) return nullptr;
    // Index, position, selection and the remaining fields carry over; only the navigator and the
    // attribute are replaced.
    Fields next = fields();
    next.layerNavigator = navigator;
    next.attribute = found;
    return std::make_shared<const KesGizmo_TransitionKeyframe>(std::move(next), m_magicBuild);
}

KesInterfacePtr KesGizmo_TransitionKeyframe::copyWithFields(Fields fields) const
{
    return std::make_shared<const KesGizmo_TransitionKeyframe>(std::move(fields), m_magicBuild);
}
