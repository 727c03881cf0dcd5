#pragma once
// One point of a bezier path being edited, or the end of one of its two
// tangents. Hit strictly within 5 view points of its snapped centre; drawn
// as a 9-point glyph (a tangent end with a faint line back to its point) at
// z 566. The glyphs are made once per look and kept in two caches shared by
// every handle (behind a mutex). Substitution needs the very same path
// object; layer recycling goes by the layer's key.

#include "handles/KesBezierGizmo.h"
#include "artwork/KesArtImage.h"

class KesGizmo_BezierControlPoint;
using KesGizmo_BezierControlPointPtr = std::shared_ptr<const KesGizmo_BezierControlPoint>;

class KesGizmo_BezierControlPoint final : public KesBezierGizmo {
public:
    static constexpr double radius = 5;

    KesGizmo_BezierControlPoint(KesPathNavigatorPtr navigator, std::size_t contourIndex, std::size_t pointIndex, KesPathPointType pointType,
                                bool isHighlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_BezierControlPointPtr gizmoWithPathNavigator(const KesPathNavigatorPtr &navigator, std::size_t contourIndex,
                                                                 std::size_t pointIndex, KesPathPointType pointType);
    KesPathPointType pointType() const { return m_pointType; }
    // The contour selects the point, and the point's bits hold this type.
    bool isSelected() const;
    // Smooth only with both tangents non-zero and exactly opposite (lengths may differ).
    bool isSharp() const;
    KesPoint3D positionOfPointTypeInRootParentSpace(KesPathPointType type, const KesEvaluationContext *context) const;
    KesPoint3D positionInRootParentSpaceInContext(const KesEvaluationContext *context) const;

    // The cached glyphs.
    static KesArtImagePtr imageOfBezierControlPoint(bool isHighlighted, bool isSelected, bool isSharp);
    static KesArtImagePtr imageOfBezierHandle(bool isHighlighted, bool isSelected);

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                    const KesInteractionSpaceTransformer *transformer) const override;
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *context,
                                     const KesInteractionSpaceTransformer *transformer) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override;
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override;

protected:
    KesInterfacePtr copyWithNavigator(const KesPathNavigatorPtr &navigator) const override;

private:
    void animate(const ca::LayerRef &layer, const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer, bool in) const;
    KesPathPointType m_pointType;
};
