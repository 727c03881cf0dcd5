#pragma once
// One segment of a bezier path being edited, from a point to the next. Hit
// along the curve itself, in the layer's space, strictly within 4 view
// points expressed in model units; hovering thickens it and gives it the
// selection colour. Flattening the curve is the costly step, so a layer
// keeps its path until the curve, the layer's transform to its root parent
// or the view's transform changes; a hovered segment never takes the plain
// one's layer.

#include "handles/KesBezierGizmo.h"
#include "foundation/KesCurve.h"
#include "foundation/KesLinePath.h"

class KesGizmo_BezierSegment;
using KesGizmo_BezierSegmentPtr = std::shared_ptr<const KesGizmo_BezierSegment>;

class KesGizmo_BezierSegment final : public KesBezierGizmo {
public:
    KesGizmo_BezierSegment(KesPathNavigatorPtr navigator, const KesCurve &curve, std::size_t contourIndex, std::size_t pointIndex,
                           bool isHighlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_BezierSegmentPtr gizmoWithPathNavigator(const KesPathNavigatorPtr &navigator, const KesCurve &curve, std::size_t contourIndex,
                                                            std::size_t pointIndex);
    const KesCurve &curve() const { return m_curve; }

    // View points per model unit along x.
    static double modelToViewScaleForTransformer(const KesInteractionSpaceTransformer *transformer);
    // 4 view points in model units.
    static double modelBezierInsertionToleranceForTransformer(const KesInteractionSpaceTransformer *transformer);
    KesPoint2D pointInLayerSpaceFromPointInModelSpace(KesPoint3D point, const KesEvaluationContext *context) const;
    double getParameterForPoint(KesPoint3D point, const KesEvaluationContext *context) const;
    // The tangent at the nearest point, in degrees, in the root parent's space.
    double tangentAngleAtPoint(KesPoint3D point, const KesEvaluationContext *context) const;
    KesLinePathPtr pathInViewSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    // Sets the path unless the stored curve and both transforms are unchanged.
    void setPathWithLayer(const ca::ShapeLayerRef &layer, const KesEvaluationContext *context,
                          const KesInteractionSpaceTransformer *transformer) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        addFadeInAnimation(layer);
    }
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                     const KesInteractionSpaceTransformer *transformer) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override;

protected:
    KesInterfacePtr copyWithNavigator(const KesPathNavigatorPtr &navigator) const override;

private:
    KesCurve m_curve;
};
