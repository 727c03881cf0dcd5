#pragma once
// The handle of one attribute row in the animation and transition timelines
// and the driver editor: a strip as wide as the visible part and one row
// (19) high, hit anywhere across it, also left of time 0 and right of the
// row's duration. It draws nothing until hovered: the hover copy shows a
// 1-point line 9 below the row's top across the visible width (z
// −1,000,000,000, beneath everything), in the record colour, or the hook
// colour in the driver editor, at alpha 0.3, fading in and out over 0.1 s,
// ease-out; in transition editing the copy draws nothing and comes without
// the hint that a double click inserts a keyframe.
//
// Equal for substitution and layer recycling: the same class, layer
// equality key, attribute name and kind, so a row moved by a collapse above
// keeps its layer while the same row in two sections does not. Valid for
// the very model of its layer navigator; carried into a newer one with
// every other field.

#include "animation/KesAttribute.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo.h"

class KesGizmo_Timeline;
using KesGizmo_TimelinePtr = std::shared_ptr<const KesGizmo_Timeline>;

class KesGizmo_Timeline final : public KesGizmo,
                                public KesGizmoSubstitutable,
                                public KesInterfaceInAnimationTimeline,
                                public KesInterfaceInTransitionTimeline,
                                public KesInterfaceInHookTimeline,
                                public KesInterfaceWithBuildInAnimation,
                                public KesInterfaceWithBuildOutAnimation {
public:
    KesGizmo_Timeline(KesLayerNavigatorPtr layerNavigator, KesTimelinePosition position, KesAttributePtr attribute, double duration, bool highlighted,
                      long kind, KesInterfacePtr substitutedGizmo);
    static KesGizmo_TimelinePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, KesTimelinePosition position,
                                                        const KesAttributePtr &attribute, double duration, long kind);
    QString className() const override { return QStringLiteral("KesGizmo_Timeline"); }

    bool isHighlighted() const { return m_isHighlighted; }
    const KesLayerNavigatorPtr &layerNavigator() const { return m_layerNavigator; }
    const KesAttributePtr &attribute() const { return m_attribute; }
    double duration() const { return m_duration; }
    double maxTime() const { return m_duration; }
    KesInterfacePtr substitutedGizmo() const override { return m_substitutedGizmo; }
    long kind() const { return m_kind; }
    KesTimelinePosition position() const { return m_position; }

    cg::Rect viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isValidForModel(const KesModel *model) const override;
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *model) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualForGizmoSubstitution(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashForGizmoSubstitution(); }
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                    const KesInteractionSpaceTransformer *transformer) const override;
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                     const KesInteractionSpaceTransformer *transformer) const override;

private:
    KesLayerNavigatorPtr m_layerNavigator;
    KesTimelinePosition m_position;
    KesAttributePtr m_attribute;
    double m_duration;
    bool m_isHighlighted;
    long m_kind;
    KesInterfacePtr m_substitutedGizmo;
};
