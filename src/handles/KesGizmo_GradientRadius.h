#pragma once
// The radius handle of a radial gradient: the circle's outline and a knob at
// its point on the layer's +x side from the centre, which shows the last
// stop's disc when that stop lies at 1. Third of the radial list, after the
// stops and the centre. The knob is hit within 10 view points with a stop on
// it and 5 without (the area exists even with no knob drawn), the outline
// within 2.5. Hovering animates the outline's colour.

#include "handles/KesGradientGizmo.h"
#include "foundation/KesLinePath.h"

class KesGizmo_GradientRadius;
using KesGizmo_GradientRadiusPtr = std::shared_ptr<const KesGizmo_GradientRadius>;

class KesGizmo_GradientRadius final : public KesGradientGizmo {
public:
    static constexpr double circleHitDistance = 2.5;

    KesGizmo_GradientRadius(KesLayerNavigatorPtr navigator, QString attributePrefix, bool isHighlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_GradientRadiusPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, const QString &attributePrefix);
    KesGizmo_GradientRadiusPtr highlightedGizmo() const;

    KesCircle2D circleInLayerSpaceInContext(const KesEvaluationContext *context) const;
    KesPoint2D positionInLayerSpaceInContext(const KesEvaluationContext *context) const;
    KesPoint3D positionInModelSpaceInContext(const KesEvaluationContext *context) const;
    KesPoint2D gizmoPointInModelSpaceInContext(const KesEvaluationContext *context) const;
    KesPoint2D gizmoPointInViewSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    KesLinePathPtr pathInModelSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    KesLinePathPtr pathInViewSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    // The nearest point of the model-space circle (the knob without a circle).
    KesPoint2D positionOnGizmoNearPoint(KesPoint2D point, const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    // The relative radius that puts the circle through the layer-space point.
    double radiusForPointInLayerSpace(KesPoint2D point, const KesEvaluationContext *context) const;
    bool isStopOverPointInContext(const KesEvaluationContext *context) const;
    long stopOverPointInContext(const KesEvaluationContext *context) const;
    bool gizmoPointContainsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    // The resize cursor across the radial direction at the pointer.
    KesInterfacePtr resizingCursorForPointerPosition(KesPoint3D point, const KesEvaluationContext *context) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashForGizmoSubstitution(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;

private:
    const KesPaintGradientRadial &radialPaint() const;
};
