#pragma once
// The eight resize handles of the one selected scene: invisible until
// hovered, then a 9 × 9 knob at a corner (growing from its centre) or a
// 3-point line along a whole edge (growing from width 0), both by implicit
// animations on the recycled layer of the highlighted copy. While the
// scene's outline shows with its offset, knobs sit 4 points out on both axes
// and lines 4 points out and 4 points longer at each end. Hit strictly
// within 5 view points; corners first, so they win where they overlap the
// edges. Hovering one also dims the scene's outline.

#include "foundation/KesGeometry2D.h"
#include "foundation/KesLine2D.h"
#include "handles/KesGizmo.h"
#include "navigators/KesSceneNavigator.h"

class KesGizmo_SceneResize;
using KesGizmo_SceneResizePtr = std::shared_ptr<const KesGizmo_SceneResize>;

class KesGizmo_SceneResize final : public KesNavigatorGizmo,
                                   public KesGizmoSubstitutable,
                                   public KesInterfaceInSceneEditor,
                                   public KesInterfaceWithCursor,
                                   public KesInterfaceWithBuildInAnimation,
                                   public KesInterfaceWithBuildOutAnimation {
public:
    static constexpr double radius = 5;

    KesGizmo_SceneResize(KesSceneNavigatorPtr navigator, KesRectPoint rectPoint, bool isHighlighted, KesInterfacePtr substitutedGizmo);
    static KesGizmo_SceneResizePtr gizmoWithSceneNavigator(const KesSceneNavigatorPtr &navigator, KesRectPoint rectPoint);
    // TopLeft, TopRight, BottomLeft, BottomRight, Top, Left, Right, Bottom.
    static std::vector<KesGizmo_SceneResizePtr> gizmosForAllRectPointsOfSceneNavigator(const KesSceneNavigatorPtr &navigator);
    KesInterfacePtr gizmoWithUpdatedSceneNavigator(const KesSceneNavigatorPtr &navigator) const;
    KesSceneNavigatorPtr sceneNavigator() const;
    KesRectPoint rectPoint() const { return m_rectPoint; }
    bool isCorner() const { return KesRectPointIsCorner(m_rectPoint); }
    // 4 while the scene navigator's outline is visible, else 0.
    double offset() const;

    KesPoint3D positionOfRectPoint(KesRectPoint rectPoint, const KesContext &context) const;
    KesPoint3D positionInRootParentSpaceInContext(const KesContext &context) const;
    KesPoint2D positionInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    KesPoint2D centerPointInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    KesPoint2D cornerPointWithOffset(double offset, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;
    KesLine2D edgeLineWithOffset(double offset, const KesContext &context, const KesInteractionSpaceTransformer *transformer) const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    // The resize cursor at the rect point's angle plus 90 (top 0, right 90, top left −45).
    KesCursorPtr cursorInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    static double cursorAngleForRectPoint(KesRectPoint rectPoint);
    // The grow and shrink come from the implicit animations of the drawing.
    void addBuildInAnimationToLayer(const ca::LayerRef &, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override {}
    void addBuildOutAnimationToLayer(const ca::LayerRef &, const KesEvaluationContext *, const KesInteractionSpaceTransformer *) const override {}
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKeyAndFields(false); }
    bool isEqualForLayerRecyclation(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForLayerRecyclation() const override { return hashOfKeyAndFields(true); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
    bool hasEqualFields(const KesNavigatorGizmo &other) const override;
    std::optional<KesHashValue> fieldsHash() const override { return KesHashForRectPoint(m_rectPoint); }
    std::vector<KesObjectPtr> descriptionComponents() const override;
    const char *equivalentNavigatorCondition() const override { return "newSceneNavigator != nil"; }

private:
    KesRectPoint m_rectPoint;
};
