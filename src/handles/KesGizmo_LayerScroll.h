#pragma once
// The handles of a Scroll layer that is the single selection: the scroll
// bars along its bottom (horizontal scrolling) and right edge (vertical),
// whose knob shows and drags the scroll offset, and the hatched outline of
// its content area, whose corners and edges resize the content. A bar
// exists while the content is at least the layer's size along its axis;
// its knob is S² / C long at the clamped scrolled fraction, 7 thick and 4
// inside the edge, in the layer's own units (so it follows the zoom and the
// layer's transform), at opacity 0.65, 1 while hovered. Content corners are
// offered only when both axes scroll; a horizontally scrolling layer offers
// its left and right edges, a vertically scrolling one its top and bottom,
// within 3 view points. The hatch goes while the Scroll layer is entered.

#include "editor/KesInterface_Requests.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesLinePath.h"
#include "handles/KesGizmo.h"
#include "navigators/KesLayerNavigator.h"

class KesGizmo_LayerScroll;
using KesGizmo_LayerScrollPtr = std::shared_ptr<const KesGizmo_LayerScroll>;

class KesGizmo_LayerScroll final : public KesNavigatorGizmo,
                                   public KesGizmoSubstitutable,
                                   public KesInterfaceInSceneEditor,
                                   public KesInterfaceWithBuildInAnimation,
                                   public KesInterfaceWithBuildOutAnimation {
public:
    static constexpr double plainOpacity = 0.65;

    // The navigator must be a Scroll layer's.
    KesGizmo_LayerScroll(KesLayerNavigatorPtr navigator, bool isHorizontal, bool isHighlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_LayerScrollPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator, bool isHorizontal);
    KesGizmo_LayerScrollPtr highlightedGizmo() const;
    KesLayerNavigatorPtr layerNavigator() const;
    bool isHorizontal() const { return m_isHorizontal; }
    static cg::Color color();

    // The content is at least the layer's size along the bar's axis.
    bool isValidInContext(const KesContext &context) const;
    // The knob in the Scroll layer's own space (the zero rectangle for an empty content or layer).
    cg::Rect scrollBarHitRectInContext(const KesContext &context) const;
    // The knob's rounded rectangle in view space.
    KesLinePathPtr scrollBarHitPathInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    void addBuildInAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override;
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override;
    bool isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKeyAndFields(); }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKeyAndFields(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
    bool hasEqualFields(const KesNavigatorGizmo &other) const override;
    std::optional<KesHashValue> fieldsHash() const override;

private:
    bool m_isHorizontal;
};

class KesGizmo_LayerScrollContent;
using KesGizmo_LayerScrollContentPtr = std::shared_ptr<const KesGizmo_LayerScrollContent>;

class KesGizmo_LayerScrollContent final : public KesNavigatorGizmo,
                                          public KesGizmoSubstitutable,
                                          public KesInterfaceInSceneEditor,
                                          public KesInterfaceWithBuildInAnimation,
                                          public KesInterfaceWithBuildOutAnimation {
public:
    static constexpr double reach = 3;

    KesGizmo_LayerScrollContent(KesLayerNavigatorPtr navigator, KesRectPoint highlightedRectPoint, bool isHighlighted,
                                KesInterfacePtr substitutedGizmo);
    static KesGizmo_LayerScrollContentPtr gizmoWithLayerNavigator(const KesLayerNavigatorPtr &navigator);
    KesGizmo_LayerScrollContentPtr highlightedGizmoWithRectPoint(KesRectPoint rectPoint) const;
    KesLayerNavigatorPtr layerNavigator() const;
    // The null rect point in a plain handle.
    KesRectPoint highlightedRectPoint() const { return m_highlightedRectPoint; }
    static cg::Color color();

    // The content corner or edge within reach of the view point, or the null rect point.
    KesRectPoint resizingRectPointForViewPoint(KesPoint2D viewPoint, const KesContext &context,
                                               const KesInteractionSpaceTransformer *transformer) const;
    // The highlighted copy for the corner or edge under the pointer; nullptr when none is within reach.
    KesGizmo_LayerScrollContentPtr highlightedGizmoWithPointerPosition(KesPoint3D pointer, const KesContext &context,
                                                                       const KesInteractionSpaceTransformer *transformer) const;
    // The resize cursor from the content's centre towards the highlighted rect point.
    std::shared_ptr<const KesInterface_Cursor> resizeCursorInContext(const KesContext &context,
                                                                     const KesInteractionSpaceTransformer *transformer) const;
    KesLinePathPtr scrollContentPathInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // A corner's circle of diameter 6 or an edge's line, in view space; nullptr without a highlighted rect point.
    cg::PathRef highlightPathInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    // The 10 × 10 point hatch tile at the scale: three diagonal strokes that join across tiles.
    static cg::ImagePtr hatchPatternImage(double contentsScale);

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
    void addBuildOutAnimationToLayer(const ca::LayerRef &layer, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override
    {
        addFadeOutAnimation(layer);
    }
    bool isHiddenInRunloop(long runloopType, const KesModelSettings *settings) const override;
    // The highlighted rect point takes no part.
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override;
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;

private:
    KesPoint2D viewPointOfRectPoint(KesRectPoint rectPoint, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;

    KesRectPoint m_highlightedRectPoint;
};
