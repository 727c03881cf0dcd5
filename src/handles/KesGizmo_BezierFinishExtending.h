/*
 * Declares the finish marker as a fixed-size handle whose position comes wholly from its base
 * class. It adds no state of its own: the overrides supply the hit test, hover copy and layer, and
 * instances are handed out as shared pointers to const.
 */
#pragma once
// The 15-point marker on the end of a path being extended (z 800); clicking
// it finishes extending. Hit strictly within 7.5 view points.

#include "handles/KesBezierGizmo.h"

class KesGizmo_BezierFinishExtending;
using KesGizmo_BezierFinishExtendingPtr = std::shared_ptr<const KesGizmo_BezierFinishExtending>;

class KesGizmo_BezierFinishExtending final : public KesBezierEndGizmo {
public:
    // Half the width of the 15-point marker, so the hit circle touches the middle of each side.
    // The corners, about 10.6 points from the centre, fall outside it.
    static constexpr double radius = 7.5;

    KesGizmo_BezierFinishExtending(KesPathNavigatorPtr navigator, std::size_t contourIndex, std::size_t pointIndex, bool isHighlighted,
                                   KesInterfacePtr substitutedGizmo);
    static KesGizmo_BezierFinishExtendingPtr gizmoWithPathNavigator(const KesPathNavigatorPtr &navigator, std::size_t contourIndex,
                                                                    std::size_t pointIndex);
    // The same point that the hit test and the layer use, in view space rather than root parent
    // space.
    KesPoint2D positionInViewSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const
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
    // Keeps the indexes, highlight and substituted gizmo, and swaps only the navigator.
    KesInterfacePtr copyWithNavigator(const KesPathNavigatorPtr &navigator) const override;
};
