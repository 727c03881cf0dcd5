#pragma once
// The thin line showing a gradient's geometry: the axis of an axial
// gradient, the radius segment of a radial one, the circle of radius 100 of
// an angular one. Last of each gradient list, so below the stops and points
// and hit after them (within 3 view points); it has no drag of its own. A
// guide with no path (its ends fall on one pixel) or with no segment (a
// degenerate gradient line) is never hit.

#include "handles/KesGradientGizmo.h"

class KesGizmo_GradientGuide;
using KesGizmo_GradientGuidePtr = std::shared_ptr<const KesGizmo_GradientGuide>;

class KesGizmo_GradientGuide final : public KesGradientGizmo {
public:
    static constexpr double hitDistance = 3;

    KesGizmo_GradientGuide(KesLayerNavigatorPtr navigator, QString attributePrefix, bool isHighlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_GradientGuidePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, const QString &attributePrefix);

    // The guide in view space, or nullptr.
    cg::PathRef pathInViewSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    double locationFromPositionInRootParentSpace(KesPoint3D position, const KesEvaluationContext *context) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKey(); }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
};
