#pragma once
// The button standing 30 view points out from the open end of a path along
// its end tangent, while that end is the only selected point; clicking it
// starts extending the path from there. Hit strictly within 6.5 view
// points, never while the path is being extended. A NaN centre (an end
// behind the viewer, or a direction the layer's transform collapses) draws
// nothing and is never hit.

#include "handles/KesBezierGizmo.h"

class KesGizmo_BezierStartExtending;
using KesGizmo_BezierStartExtendingPtr = std::shared_ptr<const KesGizmo_BezierStartExtending>;

class KesGizmo_BezierStartExtending final : public KesBezierEndGizmo {
public:
    static constexpr double radius = 6.5;
    static constexpr double distanceFromEnd = 30;

    KesGizmo_BezierStartExtending(KesPathNavigatorPtr navigator, std::size_t contourIndex, std::size_t pointIndex, bool isHighlighted, bool isHidden,
                                  KesInterfacePtr substitutedGizmo);
    static KesGizmo_BezierStartExtendingPtr gizmoWithPathNavigator(const KesPathNavigatorPtr &navigator, std::size_t contourIndex,
                                                                   std::size_t pointIndex);
    bool isHidden() const { return m_isHidden; }
    // A hidden copy standing in for the receiver (shown while a point is dragged).
    KesGizmo_BezierStartExtendingPtr hidden() const;
    // The button's centre: 30 view points out from the end along its tangent.
    KesPoint2D positionInViewSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    KesPoint2D extendedPointPositionInViewSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const
    {
        return endPointInViewSpace(context, transformer);
    }

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;

protected:
    KesInterfacePtr copyWithNavigator(const KesPathNavigatorPtr &navigator) const override;

private:
    bool m_isHidden;
};

