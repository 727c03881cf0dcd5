#pragma once
// The frame of one scene on the canvas: its name in the 25-point band above
// the top edge, an outline while the scene is selected or highlighted, and
// the whole scene area for hit testing (the last handle of a scene, so it is
// hit only where nothing else of the scene answers, and drawn beneath). Its
// looks (hover highlight, home-scene candidate, title hovered, faint) are
// hover feedback other handles and commands build. One scene keeps its
// layer tree across selection and hover changes, so they animate (0.1 s,
// default curve); a resize alone does not.

#include "handles/KesGizmo.h"
#include "navigators/KesSceneNavigator.h"

class KesGizmo_SceneOutline;
using KesGizmo_SceneOutlinePtr = std::shared_ptr<const KesGizmo_SceneOutline>;

class KesGizmo_SceneOutline final : public KesNavigatorGizmo,
                                    public KesGizmoSubstitutable,
                                    public KesInterfaceInSceneEditor,
                                    public KesInterfaceWithCursor,
                                    public KesInterfaceRecyclable {
public:
    enum Highlight : long { None = 0, Hover = 1, HomeCandidate = 2 };
    struct Parts {
        KesSceneNavigatorPtr sceneNavigator;
        bool isSelected = false;
        long highlight = None;
        bool isFaint = false;
        bool isTitleHovered = false;
        KesInterfacePtr substitutedGizmo;
    };

    explicit KesGizmo_SceneOutline(const Parts &parts);
    static KesGizmo_SceneOutlinePtr gizmoWithSceneNavigator(const KesSceneNavigatorPtr &navigator, bool selected);
    KesGizmo_SceneOutlinePtr highlightedGizmo() const;
    KesGizmo_SceneOutlinePtr highlightedGizmoForHomeCandidate() const;
    KesGizmo_SceneOutlinePtr titleHoveredGizmo() const;
    KesGizmo_SceneOutlinePtr faintGizmo() const;

    KesSceneNavigatorPtr sceneNavigator() const { return m_parts.sceneNavigator; }
    bool isSelected() const { return m_parts.isSelected; }
    long highlight() const { return m_parts.highlight; }
    bool isFaint() const { return m_parts.isFaint; }
    bool isTitleHovered() const { return m_parts.isTitleHovered; }
    // 300 + ⌊100 r / (r + 1)⌋ for the scene's reverse index r in the priority list.
    double depth() const { return m_depth; }

    // Titles are 25 view points high at every zoom.
    static double titleScaleForTransformer(const KesInteractionSpaceTransformer *transformer);
    static double titleHeightInViewSpaceForTransformer(const KesInteractionSpaceTransformer *transformer);
    static double scaleFactorForTransformer(const KesInteractionSpaceTransformer *transformer);
    // The band above the scene's projected bounds, as wide as they are.
    static cg::Rect titleRectInViewSpace(const KesSceneNavigator &navigator, const KesContext &context,
                                         const KesInteractionSpaceTransformer *transformer);
    // Selected, with nothing inside edited or selected, or more than one scene selected.
    bool isOutlineWithOffset() const;
    cg::Color colorForTitleTextAsSymbolicated(bool symbolicated) const;
    // The scene's title: "Transition" for the transition pseudo-scene.
    QString titleText() const;

    bool containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    std::vector<KesInterfacePtr> hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &existingGizmos, KesPoint3D pointerPosition,
                                                                       const KesContext *context,
                                                                       const KesInteractionSpaceTransformer *transformer) const override;
    ca::LayerRef layerInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycledLayer) const override;
    // The open hand over the title of a scene that is not the transition.
    KesCursorPtr cursorInContext(const KesEvaluationContext *context, const KesInteractionSpaceTransformer *transformer) const override;
    bool isEqualForGizmoSubstitution(const KesInterface *other) const override { return isEqualByClassKeyAndFields(other); }
    KesHashValue hashForGizmoSubstitution() const override { return hashOfKeyAndFields(true); }
    // The scene alone: the selected state does not count.
    bool isEqualForLayerRecyclation(const KesInterface *other) const override;
    KesHashValue hashForLayerRecyclation() const override { return hashOfKey(); }

protected:
    KesInterfacePtr copyWithNavigator(const KesNavigatorPtr &navigator) const override;
    bool hasEqualFields(const KesNavigatorGizmo &other) const override;
    std::optional<KesHashValue> fieldsHash() const override;
    const char *equivalentNavigatorCondition() const override { return "newSceneNavigator != nil"; }

private:
    KesGizmo_SceneOutlinePtr variant(long highlight, bool faint, bool titleHovered) const;
    Parts m_parts;
    double m_depth;
};
