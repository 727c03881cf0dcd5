#pragma once
// The handle at the start (edge 0) or the end (edge 1) of an animation
// group's box in the animation and transition timelines; dragging it
// retimes the group, and drags of keyframes, selections and other edges snap
// to its time. The plain edge draws nothing: its hovered, dragged or aligned
// copy shows a soft glow reaching up to 20 points into the box from the
// boundary (the guide colour when aligned, else the selection colour,
// stronger when the group has any selection bit) and a thin rounded bracket
// on the boundary, fading in and out over 0.2 s; the pointer becomes the
// left-right resize cursor.
//
// Its hit area is 10 points centred on the boundary, as high as the box,
// and never hit for a group of zero duration. Equal for substitution and
// layer recycling: the same class, the parent's layer equality key, kind
// and edge, so a dragged copy keeps the edge's layer. Valid for the very
// model of its group navigator.

#include "animation/KesTimeInterval.h"
#include "artwork/KesArtColor.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo.h"
#include "navigators/KesAnimationGroupNavigator.h"
#include "platform/color/CGColorSpace.h"

class KesGizmo_TimelineAnimationGroupEdge;
using KesGizmo_TimelineAnimationGroupEdgePtr = std::shared_ptr<const KesGizmo_TimelineAnimationGroupEdge>;

class KesGizmo_TimelineAnimationGroupEdge final : public KesInterfaceWithBuildInAnimation,
                                                  public KesInterfaceWithBuildOutAnimation,
                                                  public KesGizmo,
                                                  public KesGizmoSubstitutable,
                                                  public KesInterfaceInTransitionTimeline,
                                                  public KesInterfaceInAnimationTimeline,
                                                  public KesInterfaceWithCursor {
public:
    static constexpr double edgeWidth = 10;
    struct Fields {
        KesAnimationGroupNavigatorPtr animationGroupNavigator;
        KesTimeInterval timeInterval{0, 0};
        long kind = 0;
        long edge = 0;
        KesTimelinePosition position{0, 0};
        KesTimelinePosition span{1, 0};
        bool highlighted = false;
        bool aligned = false;
        KesInterfacePtr substitutedGizmo;
    };
    explicit KesGizmo_TimelineAnimationGroupEdge(Fields fields);
    static KesGizmo_TimelineAnimationGroupEdgePtr gizmoWithAnimationGroupNavigator(const KesAnimationGroupNavigatorPtr &navigator,
                                                                                   KesTimeInterval timeInterval, long kind, long edge,
                                                                                   KesTimelinePosition position, KesTimelinePosition span);
    QString className() const override { return QStringLiteral("KesGizmo_TimelineAnimationGroupEdge"); }

    bool isHighlighted() const { return m_fields.highlighted; }
    bool isAligned() const { return m_fields.aligned; }
    const KesAnimationGroupNavigatorPtr &animationGroupNavigator() const { return m_fields.animationGroupNavigator; }
    long kind() const { return m_fields.kind; }
    long edge() const { return m_fields.edge; }
    KesInterfacePtr substitutedGizmo() const override { return m_fields.substitutedGizmo; }
    KesTimeInterval timeInterval() const { return m_fields.timeInterval; }
    KesTimelinePosition position() const { return m_fields.position; }
    KesTimelinePosition span() const { return m_fields.span; }

    // The interval's start for the start edge, its end for the end edge.
    double time() const;
    KesInterfacePtr highlightedGizmo() const { return highlightedGizmoByOffsetingTime(0); }
    // This edge moved by the offset, never past the other one.
    KesInterfacePtr highlightedGizmoByOffsetingTime(double offset) const;
    KesInterfacePtr alignedGizmo() const;
    // The group interval with this edge at the time, at least 1/60 s long.
    KesTimeInterval timeIntervalByChangingTime(double time) const;
    bool isLayerAnimationGroup() const;

    cg::Rect viewRectangleForSpan(KesTimelinePosition span, const KesInteractionSpaceTransformer *transformer) const;
    cg::Rect viewHitRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    double viewTimeIntervalWidthWithTransformer(const KesInteractionSpaceTransformer *transformer) const;
    // The first colour blended toward the second along the ease-out curve, in the steps.
    static std::vector<cg::Color> gradientColorsFrom(const KesArtColorPtr &from, const KesArtColorPtr &to, int steps);
    QString layerRecyclationEqualityKey() const;

    KesCursorPtr cursorInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const override;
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
    KesInterfacePtr copyWith(Fields fields) const;
    Fields m_fields;
};
