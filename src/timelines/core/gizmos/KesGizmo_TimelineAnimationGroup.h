#pragma once
// The bar of one animation group in the animation and transition timelines:
// the rounded box that frames a group's rows, with a disclosure triangle and
// a title in its first row. A layer's bar is titled with the layer's name
// and shrinks to one 17-point strip when collapsed; a scene's reads
// "<NAME> ANIMATION"; the transition's own bar "TRANSITION from A to B"; a
// section's "APPEAR", "DISAPPEAR" or "MORPH" and its count of layers.
//
// Only the first row is a hit area (never for a zero-length interval, which
// still draws); a rubber band passes over an expanded bar with rows. The
// triangle and title stay at the visible left edge while the bar is scrolled
// past it. The main layer remembers the colours and the expanded state it
// showed, so a change of selection, hover, pairing or expansion fades over
// 0.2 s and turns the triangle, and a move or resize glides.
//
// Equal for substitution and layer recycling: the same class, the parent's
// layer equality key (the layer's path key or the scene's name) and the
// kind. Valid for the very model of its group navigator.

#include "animation/KesTimeInterval.h"
#include "artwork/KesArtColor.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "platform/text/CTAttributedString.h"

class KesGizmo_TimelineAnimationGroup;
using KesGizmo_TimelineAnimationGroupPtr = std::shared_ptr<const KesGizmo_TimelineAnimationGroup>;

class KesGizmo_TimelineAnimationGroup final : public KesInterfaceRecyclable,
                                              public KesGizmo,
                                              public KesGizmoSubstitutable,
                                              public KesInterfaceInTransitionTimeline,
                                              public KesInterfaceInAnimationTimeline {
public:
    struct Fields {
        KesAnimationGroupNavigatorPtr animationGroupNavigator;
        KesTimeInterval timeInterval{0, 0};
        long kind = 0;
        KesTimelinePosition position{0, 0};
        KesTimelinePosition span{1, 0};
        unsigned long childrenCount = 0;
        bool selected = false;
        bool highlighted = false;
        bool paired = false;
        KesInterfacePtr substitutedGizmo;
    };
    // The navigator's parent is a layer or a scene navigator (asserted).
    explicit KesGizmo_TimelineAnimationGroup(Fields fields);
    static KesGizmo_TimelineAnimationGroupPtr gizmoWithAnimationGroupNavigator(const KesAnimationGroupNavigatorPtr &navigator, KesTimeInterval timeInterval,
                                                                               long kind, KesTimelinePosition position, KesTimelinePosition span,
                                                                               unsigned long childrenCount, bool selected, bool highlighted);
    QString className() const override { return QStringLiteral("KesGizmo_TimelineAnimationGroup"); }

    bool isSelected() const { return m_fields.selected; }
    bool isHighlighted() const { return m_fields.highlighted; }
    bool isPaired() const { return m_fields.paired; }
    const KesAnimationGroupNavigatorPtr &animationGroupNavigator() const { return m_fields.animationGroupNavigator; }
    long kind() const { return m_fields.kind; }
    unsigned long childrenCount() const { return m_fields.childrenCount; }
    KesInterfacePtr substitutedGizmo() const override { return m_fields.substitutedGizmo; }
    const KesArtColorPtr &headerColor() const { return m_headerColor; }
    const KesArtColorPtr &strokeColor() const { return m_strokeColor; }
    const KesArtColorPtr &backgroundColor() const { return m_backgroundColor; }
    const KesArtColorPtr &titleColor() const { return m_titleColor; }
    double cornerRadius() const { return m_cornerRadius; }
    double fontSize() const { return m_fontSize; }
    // Bold for layer bars, heavy for the others.
    bool isBoldWeight() const { return isLayerGroup(); }
    const ct::AttributedString &attributedTitleString() const { return m_title; }
    KesTimeInterval timeInterval() const { return m_fields.timeInterval; }
    KesTimelinePosition position() const { return m_fields.position; }
    KesTimelinePosition span() const { return m_fields.span; }
    const Fields &fields() const { return m_fields; }

    bool isLayerGroup() const;
    bool isWholeAnimationGroup() const;
    bool isTransitionGroup() const;
    bool isBuildGroup() const;
    bool isExpanded() const;

    KesInterfacePtr hoveredGizmo() const;
    KesInterfacePtr pairedGizmo() const;
    QString title() const;
    double textWidth() const;
    double maxTime() const { return m_fields.timeInterval.max; }

    cg::Rect viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect viewHitRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const { return viewRectangleWithTransformer(transformer); }
    cg::Rect influenceViewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect disclosureRectWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    // The point is in view space.
    bool disclosureAreaContainsPoint(cg::Point viewPoint, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    bool intersectsRect(cg::Rect rect, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    QString layerRecyclationEqualityKey() const;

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

    // The names of the main layer and its sublayers.
    static const QString &mainLayerName();
    static const QString &textLayerName();
    static const QString &triangleLayerName();
    static const QString &headerLayerName();

private:
    KesObjectPtr parentObject() const;
    void deriveAppearance();

    Fields m_fields;
    KesArtColorPtr m_headerColor;
    KesArtColorPtr m_strokeColor;
    KesArtColorPtr m_backgroundColor;
    KesArtColorPtr m_titleColor;
    double m_cornerRadius = 0;
    double m_fontSize = 0;
    ct::AttributedString m_title;
};
