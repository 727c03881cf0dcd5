#pragma once
// The start or end point of an axial gradient, or the centre of a radial or
// angular one. Where a colour stop lies exactly on the point (the first at
// 0 on a start or radial centre, the last at 1 on an end) the handle draws
// that stop's disc instead of its own glyph and is hit within 10 view
// points; while Option is held its radius drops to 0, so the stops handle
// before it takes the press and the stop comes off the point. Otherwise the
// 9-point glyph, turned with the axis and the layer, is hit within 5 (the
// rim included).

#include "handles/KesGradientGizmo.h"
#include "styles/KesGradientGizmoFactory.h"

class KesGizmo_GradientPoint;
using KesGizmo_GradientPointPtr = std::shared_ptr<const KesGizmo_GradientPoint>;

class KesGizmo_GradientPoint final : public KesGradientGizmo {
public:
    static constexpr double glyphSize = 9;

    KesGizmo_GradientPoint(KesLayerNavigatorPtr navigator, KesGradientPointType pointType, QString attributePrefix, bool isHighlighted,
                           KesInterfacePtr substitutedGizmo);
    static KesGizmo_GradientPointPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, KesGradientPointType pointType,
                                                             const QString &attributePrefix);
    KesGizmo_GradientPointPtr highlightedGizmo() const;
    KesGradientPointType pointType() const { return m_pointType; }
    // "Start", "End" or "Center" (a null string for another value).
    QString pointTypeDescription() const;

    KesPoint2D positionInLayerSpaceInContext(const KesEvaluationContext *context) const;
    KesPoint3D positionInModelSpaceInContext(const KesEvaluationContext *context) const;
    // On the pixel grid of a 9-point line.
    KesPoint2D positionInViewSpaceInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const;
    // The glyph's turn: the axis direction (axial) or none, through the layer's transform.
    double radiansInContext(const KesEvaluationContext *context) const;
    bool isStopOverPointInContext(const KesEvaluationContext *context) const;
    // The index of the stop lying on the point, or −1.
    long stopOverPointInContext(const KesEvaluationContext *context) const;
    // 5 without a stop on the point; with one, 10, or 0 while Option is held now.
    double radiusInContext(const KesEvaluationContext *context) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKeyAndFields(); }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKeyAndFields(); }

protected:
    // The equivalent in a newer model keeps highlight and substituted handle
    // like every other handle, so a hover copy carried over still stands in
    // for the plain handle.
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
    bool hasEqualFields(const KesNavigatorGizmo &other) const override;
    std::optional<KesHashValue> fieldsHash() const override;
    std::vector<KesObjectPtr> descriptionComponents() const override;

private:
    void assertPointTypeOf(const KesPaintGradient &paint) const;
    KesGradientPointType m_pointType;
};
