#pragma once
// The eight resize handles of a selection: a 9 × 9 point knob at each corner
// and a line along each edge of the selection's content bounds, carried from
// the layer's own space through its 3D transform into the scene and through
// the canvas camera into view space, so they follow rotated and
// perspective-turned layers while their sizes and hit radii stay in view
// points. `_Single` serves one selected layer, `_Multiple` the selected
// sublayers of one edited parent together. Corners come first in the list,
// so where a corner and an edge overlap the corner is hit. An edge catches
// the pointer within 5 points of the whole edge, except inside the inner
// 80 % of the selection, which is left to the commands that move the layer.

#include "foundation/KesGeometry2D.h"
#include "foundation/KesLine2D.h"
#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_LayerResize;
using KesGizmo_LayerResizePtr = std::shared_ptr<const KesGizmo_LayerResize>;

class KesGizmo_LayerResize : public KesNavigatorGizmo,
                             public KesGizmoSubstitutable,
                             public KesInterfaceInSceneEditor,
                             public KesInterfaceWithBuildInAnimation,
                             public KesInterfaceWithBuildOutAnimation {
public:
    struct Parts {
        KesLayerNavigatorPtr layerNavigator;
        KesRectPoint rectPoint{0, 0};
        bool isHighlighted = false;
        KesInterfacePtr substitutedGizmo;
    };
    static constexpr double radius = 5.0;

    KesLayerNavigatorPtr layerNavigator() const;
    KesRectPoint rectPoint() const { return m_rectPoint; }
    bool isCorner() const { return KesRectPointIsCorner(m_rectPoint); }
    // The same handle on another navigator, standing in for the receiver (a resize drag follows the layer so).
    KesInterfacePtr gizmoWithUpdatedLayerNavigator(const KesLayerNavigatorPtr &navigator) const;
    // The highlighted copy that stands in for the receiver.
    KesInterfacePtr highlightedGizmo() const;

    // ---- Geometry
    // The selection's content bounds in the space of the navigator's layer.
    virtual cg::Rect selectionContentBoundsInContext(const KesContext &context, double flatness) const = 0;
    virtual bool shouldBeVisibleInContext(const KesContext &context, double flatness) const = 0;
    // The point of the bounds at the rect point in the scene (root parent) space; NaN behind the viewer.
    KesPoint3D positionOfRectPoint(KesRectPoint rectPoint, const KesContext &context, double flatness) const;
    KesPoint3D positionInRootParentSpaceInContext(const KesContext &context, double flatness) const;
    // A corner's position; for an edge the point of the line through it nearest to the point.
    KesPoint3D positionClosestToPoint(KesPoint3D point, const KesContext &context, double flatness) const;
    KesPoint2D positionInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    KesPoint2D centerPointInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // The edge of the rect at an edge rect point (x or y 0); the bad line for a zero extent.
    static KesLine2D edgeLineForEdgeRectPoint(KesRectPoint edgeRectPoint, cg::Rect rect);
    KesLine2D edgeLineInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // The drawn edge, shared with the scene's resize handles: the recycled
    // shape layer (or a new one) stroked in the selection colour along the
    // view line with both ends pixel-aligned, z 400; the line width is set
    // with implicit animations, so a recycled edge animates it.
    static ca::LayerRef edgeLayerAlongViewLine(const ca::LayerRef &recycledLayer, KesLine2D viewLine, double lineWidth, double contentsScale);
    // The inner 80 % × 80 % of the selection in view space.
    cg::PathRef invalidManipulationPathInViewSpaceWithContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // The rotate cursor a corner shows while Command is held.
    KesInterfacePtr rotationCursorInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;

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
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKeyAndFields(false); }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKeyAndFields(true); }

protected:
    explicit KesGizmo_LayerResize(const Parts &parts);
    Parts parts() const;
    virtual KesInterfacePtr makeWithParts(const Parts &parts) const = 0;
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
    bool hasEqualFields(const KesNavigatorGizmo &other) const override;
    std::optional<KesHashValue> fieldsHash() const override;
    std::vector<KesObjectPtr> descriptionComponents() const override;

private:
    KesRectPoint m_rectPoint;
};

// The handles of one selected layer.
class KesGizmo_LayerResize_Single final : public KesGizmo_LayerResize {
public:
    explicit KesGizmo_LayerResize_Single(const Parts &parts) : KesGizmo_LayerResize(parts) {}
    static KesGizmo_LayerResizePtr gizmoWithSelectedLayerNavigator(const KesLayerNavigatorPtr &navigator, KesRectPoint rectPoint);
    // TopLeft, TopRight, BottomLeft, BottomRight, Top, Left, Right, Bottom.
    static std::vector<KesGizmo_LayerResizePtr> gizmosForAllRectPointsOfSelectedLayerNavigator(const KesLayerNavigatorPtr &navigator);
    // The layer's content bounds.
    cg::Rect selectionContentBoundsInContext(const KesContext &context, double flatness) const override;
    // Neither the width nor the height is 0.
    bool shouldBeVisibleInContext(const KesContext &context, double flatness) const override;

protected:
    KesInterfacePtr makeWithParts(const Parts &parts) const override;
};

// The handles of the selected sublayers of an edited parent.
class KesGizmo_LayerResize_Multiple final : public KesGizmo_LayerResize {
public:
    explicit KesGizmo_LayerResize_Multiple(const Parts &parts) : KesGizmo_LayerResize(parts) {}
    static KesGizmo_LayerResizePtr gizmoWithEditedParentNavigator(const KesLayerNavigatorPtr &navigator, KesRectPoint rectPoint);
    static std::vector<KesGizmo_LayerResizePtr> gizmosForAllRectPointsOfEditedParentNavigator(const KesLayerNavigatorPtr &navigator);
    // The bounding box of the selected sublayers' outline in the parent's space.
    cg::Rect selectionContentBoundsInContext(const KesContext &context, double flatness) const override;
    // Not flat, and every selected sublayer in its parent's plane.
    bool shouldBeVisibleInContext(const KesContext &context, double flatness) const override;

protected:
    KesInterfacePtr makeWithParts(const Parts &parts) const override;
};
