#pragma once
// The small capsule that names an animated attribute in its row of the
// animation and transition timelines: the attribute's display name in
// capitals (9-point bold), its width the text's + 10, 11 high in the
// 19-point row. It ends 5 points before the row's first keyframe mark,
// slides along the visible left edge when the timeline is scrolled past the
// animation's start, and never passes the last keyframe. Its background
// tells the mode: the time colour in a transition, the record colour while
// recording, else the ordinary label colour; every redraw fades to it over
// 0.2 s. z 587, above the group bars.
//
// Not selectable; the hover copy draws the same. Equal for substitution and
// layer recycling: the same class, layer equality key, kind and attribute
// name, so the same attribute in two transition sections keeps two layers.
// Valid for the very model of its layer navigator; carried over with its
// first keyframe's equivalent, and without it there is no equivalent.

#include "animation/KesAttribute.h"
#include "animation/KesTimeInterval.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo.h"
#include "platform/text/CTAttributedString.h"
#include "timelines/core/gizmos/KesGizmo_Keyframe.h"

class KesGizmo_AttributeLabel;
using KesGizmo_AttributeLabelPtr = std::shared_ptr<const KesGizmo_AttributeLabel>;

class KesGizmo_AttributeLabel final : public KesGizmo,
                                      public KesGizmoSubstitutable,
                                      public KesInterfaceRecyclable,
                                      public KesInterfaceInAnimationTimeline,
                                      public KesInterfaceInTransitionTimeline {
public:
    // The keyframe handle is the row's first, or nil for an attribute without keyframes.
    KesGizmo_AttributeLabel(KesLayerNavigatorPtr layerNavigator, KesGizmo_KeyframePtr keyframeGizmo, long kind, KesTimelinePosition position,
                            KesAttributePtr attribute, bool highlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_AttributeLabelPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &layerNavigator, const KesGizmo_KeyframePtr &keyframeGizmo,
                                                              long kind, KesTimelinePosition position, const KesAttributePtr &attribute);
    QString className() const override { return QStringLiteral("KesGizmo_AttributeLabel"); }
    QString description() const override;

    bool isHighlighted() const { return m_isHighlighted; }
    const KesLayerNavigatorPtr &layerNavigator() const { return m_layerNavigator; }
    const KesGizmo_KeyframePtr &keyframeGizmo() const { return m_keyframeGizmo; }
    long kind() const { return m_kind; }
    const KesAttributePtr &attribute() const { return m_attribute; }
    KesInterfacePtr substitutedGizmo() const override { return m_substitutedGizmo; }
    const ct::AttributedString &attributedTitleString() const { return m_title; }
    double width() const { return m_width; }
    KesTimelinePosition position() const { return m_position; }

    // The attribute's first to last keyframe time; the empty seed without keyframes.
    KesTimeInterval timeInterval() const;
    double startTime() const { return timeInterval().min; }
    double endTime() const { return timeInterval().max; }

    cg::Rect viewRectangleInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect viewHitRectangleInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
    {
        return viewRectangleInContext(context, transformer);
    }
    KesArtColorPtr colorInContext(const KesEvaluationContext *context) const;
    bool intersectsRect(cg::Rect rect, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;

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

private:
    KesLayerNavigatorPtr m_layerNavigator;
    KesGizmo_KeyframePtr m_keyframeGizmo;
    long m_kind;
    KesTimelinePosition m_position;
    KesAttributePtr m_attribute;
    bool m_isHighlighted;
    KesInterfacePtr m_substitutedGizmo;
    ct::AttributedString m_title;
    double m_width;
};
