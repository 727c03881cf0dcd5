#pragma once
// One handle for all colour stops of a layer's fill or stroke gradient:
// each stop a 19-point disc in its colour at its place along the gradient
// (on the axis, on the radius segment, or on the angular circle of radius
// 100). First of each gradient list, so hit before the points and the guide
// and drawn above them. A stop lying on an end of a non-angular gradient is
// hidden here (the point or radius handle draws it), yet while Option is
// held it can still be hit here, to pull it off its end point. The Option
// key is read at the moment of asking.

#include "handles/KesGradientGizmo.h"

class KesGizmo_Gradient;
using KesGizmo_GradientPtr = std::shared_ptr<const KesGizmo_Gradient>;

class KesGizmo_Gradient final : public KesGradientGizmo {
public:
    static constexpr double radius = 10;
    static constexpr double discSize = 19;

    KesGizmo_Gradient(KesLayerNavigatorPtr navigator, QString attributePrefix, long highlightedIndex, KesInterfacePtr substitutedGizmo);
    static KesGizmo_GradientPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, const QString &attributePrefix);
    long highlightedIndex() const { return m_highlightedIndex; }
    // A copy with that stop highlighted, standing in for the receiver.
    KesGizmo_GradientPtr gizmoWithHighlightedIndex(long index) const;
    // The same on the layer re-found in a drag step's model, still standing in for the receiver.
    KesGizmo_GradientPtr draggedGizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, long index) const;

    std::size_t stopCountInContext(const KesEvaluationContext *context) const;
    KesPoint2D positionOfColorStopInShapeSpace(std::size_t index, const KesEvaluationContext *context) const;
    KesPoint2D positionOfColorStopInModelSpace(std::size_t index, const KesEvaluationContext *context) const;
    // On the pixel grid of a 15-point line.
    KesPoint2D positionOfColorStopInViewSpace(std::size_t index, const KesEvaluationContext *context,
                                              const KesInteractionSpaceTransformer *transformer) const;
    // The direction across which the stop moves, in degrees, through the layer's transform.
    double angleForStop(std::size_t index, const KesEvaluationContext *context) const;
    KesInterfacePtr cursorForIndex(std::size_t index, const KesEvaluationContext *context) const;
    // Over the active stops; ties go to the lower index, 0 when none is active.
    std::size_t closestStopToPositionInModelSpace(KesPoint3D position, const KesEvaluationContext *context) const;
    double locationFromPositionInRootParentSpace(KesPoint3D position, const KesEvaluationContext *context) const;
    bool isStopVisibleInContext(std::size_t index, const KesEvaluationContext *context) const;
    // Visible, or Option held now.
    bool isStopActiveInContext(std::size_t index, const KesEvaluationContext *context) const;

    // A stop's disc: at the view position, 19 × 19, the stop artwork in the colour.
    static void updateLayer(const ca::LayerRef &layer, const KesColorPtr &color, KesPoint2D position, bool isHighlighted, bool isSelected);

    bool colorStopContainsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const;
    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    // Substitution ignores the prefix and the highlighted stop; recycling keeps to one prefix.
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassAndKey(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKey(); }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;

private:
    long m_highlightedIndex;
};
