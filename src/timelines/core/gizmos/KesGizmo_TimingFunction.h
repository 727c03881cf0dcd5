#pragma once
// The handle of one segment of a keyframed attribute: the stretch of a row
// between two consecutive keyframes, drawn as a rounded bar (corner radius
// 8, z 500, below the marks) carrying the upper-cased name of its timing
// function when there is room (7-point semibold, white when selected or
// hovered, else in the keyframe colour). The animation timeline and the
// driver editor show KesGizmo_AnimationTimingFunction (keyframe index to
// index + 1); the transition timeline KesGizmo_TransitionTimingFunction (a
// build's whole interval).
//
// Its view rectangle runs from the start to the end time across the row,
// widened by 2 on each side and inset vertically by 2 (15 of the row's 19),
// or by 4 for a narrow (driven) segment (11); the hit rectangle takes the
// whole row height back. A driven segment's layer is 4 wider, placed 2
// further left, and never titled; any title whose width (rounded to a
// multiple of 2) + 40 exceeds the layer's width is hidden. A recycled layer
// whose y changed glides there over 0.2 s, ease-in-out; a change of colour
// (the faint selection colour when selected or hovered, else the less faint
// neutral colour; shadowed by 0.2 when hovered) fades over 0.2 s.
//
// Equal for substitution and layer recycling: the same class, layer
// equality key, kind, attribute name and index, so a segment keeps its layer
// when selected or hovered. Valid for the very model of its layer
// navigator; carried into a newer one with every field but the navigator.

#include "animation/KesAttribute.h"
#include "animation/KesTimeInterval.h"
#include "animation/KesTimingFunction.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "artwork/KesArtColor.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo.h"
#include "platform/text/CTAttributedString.h"

class KesGizmo_TimingFunction;
using KesGizmo_TimingFunctionPtr = std::shared_ptr<const KesGizmo_TimingFunction>;

class KesGizmo_TimingFunction : public KesGizmo, public KesGizmoSubstitutable, public KesInterfaceRecyclable {
public:
    struct Fields {
        KesLayerNavigatorPtr layerNavigator;
        long kind = 0;
        KesTimelinePosition position{0, 0};
        KesAttributePtr attribute;
        std::size_t index = 0;
        bool selected = false;
        bool highlighted = false;
        KesInterfacePtr substitutedGizmo;
    };
    // The title is made from the timing function here; `timingFunction` must answer.
    KesGizmo_TimingFunction(Fields fields, const KesTimingFunctionPtr &timingFunction);

    bool isSelected() const { return m_fields.selected; }
    bool isHighlighted() const { return m_fields.highlighted; }
    const KesLayerNavigatorPtr &layerNavigator() const { return m_fields.layerNavigator; }
    long kind() const { return m_fields.kind; }
    const KesAttributePtr &attribute() const { return m_fields.attribute; }
    std::size_t index() const { return m_fields.index; }
    KesInterfacePtr substitutedGizmo() const override { return m_fields.substitutedGizmo; }
    KesTimelinePosition position() const { return m_fields.position; }
    const Fields &fields() const { return m_fields; }
    const ct::AttributedString &attributedTitleString() const { return m_title; }

    KesValueProvider_KeyframedPtr keyframeValueProvider() const;
    // The keyframed provider's function at the index, or the preview's build's.
    KesTimingFunctionPtr timingFunction() const;
    virtual double startTime() const;
    virtual double endTime() const;
    KesTimeInterval timeInterval() const { return {startTime(), endTime()}; }
    bool isHooked() const;
    virtual bool isNarrow() const { return isHooked(); }
    KesArtColorPtr color() const;
    cg::Rect viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect viewHitRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    bool intersectsRect(cg::Rect rect, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    KesInterfacePtr highlightedGizmo() const;

    // The title text of a timing function and the flags: its name upper-cased, semibold 7 points.
    static ct::AttributedString titleFor(const KesTimingFunctionPtr &timingFunction, bool selectedOrHighlighted);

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

    // The key under which a segment's layer remembers the last colour it was given.
    static const QString &backgroundColorKey();

protected:
    virtual KesInterfacePtr copyWithFields(Fields fields) const = 0;
    KesInterfacePtr selfInterface() const;

private:
    Fields m_fields;
    ct::AttributedString m_title;
};
