#pragma once
// The rotate handle of a selection: a knob 30 view points from the rotation
// pivot along the layer's +y axis as seen on the canvas, joined to the pivot
// by a line, the pivot marked by the anchor image. Hovered or dragged it
// grows a faint circle through the knob; while dragged, a pie grows from the
// direction at the press to the current direction, and every whole turn
// darkens a full disc behind it (1 − 2^−n for n whole turns, counted the
// same for both senses of turning), so several turns stay readable. When a
// drag ends, the recycled drawing springs back to rest. `_Single` turns one
// selected layer about its anchor point; `_Multiple` the selected sublayers
// of an edited parent about the centre of their common bounds.

#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_LayerRotate;
using KesGizmo_LayerRotatePtr = std::shared_ptr<const KesGizmo_LayerRotate>;

class KesGizmo_LayerRotate : public KesNavigatorGizmo,
                             public KesGizmoSubstitutable,
                             public KesInterfaceInSceneEditor,
                             public KesInterfaceWithBuildInAnimation,
                             public KesInterfaceWithBuildOutAnimation {
public:
    struct Parts {
        KesLayerNavigatorPtr layerNavigator;
        bool isHighlighted = false;
        // During a drag, the dragged point in the layer's own space; NaN at rest.
        KesPoint3D pointerLocation = KesPoint3DBad;
        // A pivot fixed for the drag in the layer's space; NaN at rest.
        KesPoint3D specialRotationAnchor = KesPoint3DBad;
        // Degrees turned since the press, continuous over several turns.
        double accumulatedAngle = 0;
        // Degrees of the dragged direction at the press from the pivot's +y direction.
        double initialAngle = 0;
        KesInterfacePtr substitutedGizmo;
    };
    static constexpr double defaultHandleDistance = 30.0;
    static constexpr double handleHitTestRadius = 7.0;
    // The names of the drawing's layers.
    static const QString &mainLayerName();
    static const QString &highlightKey();

    KesLayerNavigatorPtr layerNavigator() const;
    KesPoint3D pointerLocation() const { return m_parts.pointerLocation; }
    KesPoint3D specialRotationAnchor() const { return m_parts.specialRotationAnchor; }
    double accumulatedAngle() const { return m_parts.accumulatedAngle; }
    double initialAngle() const { return m_parts.initialAngle; }

    // A highlighted handle of the receiver's class with the values, standing in for the receiver.
    KesInterfacePtr draggedGizmo(const KesLayerNavigatorPtr &navigator, KesPoint3D pointerLocation, KesPoint3D rotationAnchor,
                                 double accumulatedAngle, double initialAngle) const;
    // The whole turns of the accumulated angle (truncated towards zero) and what remains (with its sign).
    static long wholeTurns(double accumulatedAngle);
    static double remainderAngle(double accumulatedAngle);
    // The full pie's opacity for the accumulated angle: 1 − 2^−|n|, 0 without a whole turn.
    static double fullPieOpacity(double accumulatedAngle);
    // The spring the drawing moves with: timed 0.5 s with a period of 0.25 s.
    static ca::Animation springAnimation();

    // ---- Geometry (layer space is the space of the navigator's layer)
    virtual KesPoint3D anchorInLayerSpace(const KesContext &context, double flatness) const = 0;
    virtual bool shouldBeVisibleInContext(const KesContext &context) const = 0;
    virtual double mainCALayerRotation() const = 0;
    KesPoint3D anchorInModelSpace(const KesContext &context, double flatness) const;
    KesPoint3D defaultHandleInLayerSpace(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    KesPoint3D finalHandleInModelSpace(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    cg::PathRef circlePathInViewSpace(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // An arc about the pivot from 90° to 90° minus the angle, clockwise exactly when the angle is greater than 0, closed at the pivot.
    cg::PathRef partialCirclePathInViewSpace(double angle, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    KesPoint2D mainLayerPosition(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    KesPoint2D handleLayerPosition(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;

    // ---- The handle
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
    bool isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKey(); }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    explicit KesGizmo_LayerRotate(const Parts &parts);
    const Parts &parts() const { return m_parts; }
    virtual KesInterfacePtr makeWithParts(const Parts &parts) const = 0;
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
    std::vector<KesObjectPtr> descriptionComponents() const override;

private:
    cg::PathRef layerSpacePathInView(const cg::PathRef &path, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    Parts m_parts;
};

// Turns one selected layer about its anchor point.
class KesGizmo_LayerRotate_Single final : public KesGizmo_LayerRotate {
public:
    explicit KesGizmo_LayerRotate_Single(const Parts &parts) : KesGizmo_LayerRotate(parts) {}
    static KesGizmo_LayerRotatePtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);
    KesPoint3D anchorInLayerSpace(const KesContext &context, double flatness) const override;
    // With the Transform section open (bit 1 << 1 of disclosedSections) or as a hover or drag copy, and only on a layer not turned about x or y.
    bool shouldBeVisibleInContext(const KesContext &context) const override;
    double mainCALayerRotation() const override { return initialAngle(); }

protected:
    KesInterfacePtr makeWithParts(const Parts &parts) const override;
};

// Turns the selected sublayers of an edited parent about the centre of their bounds.
class KesGizmo_LayerRotate_Multiple final : public KesGizmo_LayerRotate {
public:
    explicit KesGizmo_LayerRotate_Multiple(const Parts &parts) : KesGizmo_LayerRotate(parts) {}
    static KesGizmo_LayerRotatePtr gizmoWithParentLayerNavigator(const KesLayerNavigatorPtr &navigator);
    KesPoint3D anchorInLayerSpace(const KesContext &context, double flatness) const override;
    bool shouldBeVisibleInContext(const KesContext &) const override { return true; }
    double mainCALayerRotation() const override { return accumulatedAngle() + initialAngle(); }

protected:
    KesInterfacePtr makeWithParts(const Parts &parts) const override;
};
