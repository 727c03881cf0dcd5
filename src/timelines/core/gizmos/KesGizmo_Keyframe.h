#pragma once
// The handle of one keyframe of one attribute in a timeline row: a mark at
// the keyframe's time, centred in the row (row top + 9.5), showing the
// keyframe's value in a KesKeyframeCALayer (z 580). The animation timeline
// and the driver editor show KesGizmo_AnimationKeyframe, one per keyframe;
// the transition timeline KesGizmo_TransitionKeyframe, two per build. This
// base holds everything but the time and, for transitions, the value.
//
// The hit area is the mark layer's bounds centred on the keyframe (no
// radius). Its colour: the guide colour when aligned (even when selected);
// else the selection colour when selected or highlighted; else the keyframe
// colour; a hovered mark is drawn shadowed by 0.1. The layer sits at the
// view x rounded + 0.5; a recycled layer whose y changed (rows shifted by a
// group expanded or collapsed above) glides there over 0.2 s, ease-in-out,
// while a keyframe moved only in time jumps.
//
// Hovering an animation keyframe shows its layer's secondary outline
// (highlighted), the highlighted copy and the keyframe hint, or for a
// driven keyframe the hint that names the driver and both values.
//
// Equal for substitution and layer recycling: the same class, kind,
// attribute name, index, selected and adjacent flags, layer equality key and
// the very same value provider. The selected flag counts, so a keyframe that
// becomes selected gets a new layer; hover and snap copies share the plain
// keyframe's layer. Valid for the very model of its layer navigator.
//
// It is the handle the keyframe-value request edits (KesTimelineKeyframeSource).

#include "animation/KesAttribute.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "artwork/KesArtColor.h"
#include "editor/KesInterface_EditValueInTimeline.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo.h"

class KesGizmo_Keyframe;
using KesGizmo_KeyframePtr = std::shared_ptr<const KesGizmo_Keyframe>;

class KesGizmo_Keyframe : public KesGizmo,
                          public KesGizmoSubstitutable,
                          public KesInterfaceRecyclable,
                          public KesTimelineKeyframeSource {
public:
    struct Fields {
        KesLayerNavigatorPtr layerNavigator;
        long kind = 0;
        KesTimelinePosition position{0, 0};
        KesAttributePtr attribute;
        std::size_t index = 0;
        bool selected = false;
        bool highlighted = false;
        bool aligned = false;
        bool adjacentTimingFunctionSelected = false;
        KesInterfacePtr substitutedGizmo;
    };
    // The keyframed provider, when there is one, has a keyframe at the index.
    explicit KesGizmo_Keyframe(Fields fields);

    bool isSelected() const { return m_fields.selected; }
    bool isHighlighted() const { return m_fields.highlighted; }
    bool isAligned() const { return m_fields.aligned; }
    bool isAdjacentTimingFunctionSelected() const { return m_fields.adjacentTimingFunctionSelected; }
    const KesLayerNavigatorPtr &layerNavigator() const { return m_fields.layerNavigator; }
    long kind() const { return m_fields.kind; }
    const KesAttributePtr &attribute() const { return m_fields.attribute; }
    std::size_t index() const { return m_fields.index; }
    KesInterfacePtr substitutedGizmo() const override { return m_fields.substitutedGizmo; }
    KesTimelinePosition position() const { return m_fields.position; }
    const Fields &fields() const { return m_fields; }

    // The keyframe's time in seconds (or driver value).
    virtual double time() const;
    double maxTime() const { return time(); }
    KesPoint3D keyframeCenter() const { return {time(), KesTimelinePositionGetY(m_fields.position) + 9.5, 0}; }
    // The attribute's value when it is keyframed, else nil.
    KesValueProvider_KeyframedPtr keyframeValueProvider() const;
    // The keyframe's value provider, nil past the values.
    KesValueProviderPtr valueProvider() const;
    virtual KesValuePtr valueInContext(const KesContext *context) const;
    bool displaysValue() const { return true; }
    KesArtColorPtr color() const;
    cg::Rect keyframeRectInViewSpaceInContext(const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    double widthInContext(const KesContext *context) const;
    bool intersectsRect(cg::Rect rect, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;

    // The copy a snap shows, substituting the receiver; the hover copy.
    KesInterfacePtr alignedGizmo() const;
    KesInterfacePtr highlightedGizmo() const;

    // ---- The handle roles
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

    // ---- The keyframe-value request's role
    Kind keyframeKind() const override { return Kind::Other; }
    KesValuePtr keyframeValueInContext(const KesContext *context) const override { return valueInContext(context); }
    KesAttributeKind attributeKind() const override { return m_fields.attribute->kind(); }

    // The driven keyframe's hint text (its value text "this keyframe's value." for neither number nor string).
    QString hookedHintMessage(const KesContext *context) const;

protected:
    // A gizmo of the receiver's class with these fields.
    virtual KesInterfacePtr copyWithFields(Fields fields) const = 0;
    KesInterfacePtr selfInterface() const;

private:
    Fields m_fields;
};
