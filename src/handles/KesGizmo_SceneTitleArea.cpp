/*
 * Gives a scene's title band a hit area of its own and answers a hover with a changed outline. The
 * rectangle comes from KesGizmo_SceneOutline, so the area stays aligned with the title that class
 * places. The selected state is carried along because the hover outline is built from it and has
 * to match the scene's current look.
 */
#include "handles/KesGizmo_SceneTitleArea.h"

#include "handles/KesGizmo_SceneOutline.h"

KesGizmo_SceneTitleArea::KesGizmo_SceneTitleArea(KesSceneNavigatorPtr navigator, bool selected, KesInterfacePtr substitutedGizmo)
    : KesNavigatorGizmo(std::move(navigator), false, std::move(substitutedGizmo), "sceneNavigator != nil",
                        "SceneNavigator shouldn't be nil in KesGizmo_SceneTitleArea")
    , m_isSelected(selected)
{
}

KesGizmo_SceneTitleAreaPtr KesGizmo_SceneTitleArea::gizmoWithSceneNavigator(const KesSceneNavigatorPtr &navigator, bool selected)
{
    return std::make_shared<const KesGizmo_SceneTitleArea>(navigator, selected, nullptr);
}

KesSceneNavigatorPtr KesGizmo_SceneTitleArea::sceneNavigator() const { return std::static_pointer_cast<const KesSceneNavigator>(navigator()); }

KesInterfacePtr KesGizmo_SceneTitleArea::copyWithNavigator(const KesNavigatorPtr &navigator) const
{
    return std::make_shared<const KesGizmo_SceneTitleArea>(std::dynamic_pointer_cast<const KesSceneNavigator>(navigator), m_isSelected,
                                                           substitutedGizmo());
}

bool KesGizmo_SceneTitleArea::hasEqualFields(const KesNavigatorGizmo &other) const
{
    // The static cast requires that the classes were compared beforehand. Areas that differ in
    // selection count as different, since their hover outlines differ.
    return m_isSelected == static_cast<const KesGizmo_SceneTitleArea &>(other).m_isSelected;
}

cg::Rect KesGizmo_SceneTitleArea::titleRectInViewSpaceInContext(const KesContext &context, const KesInteractionSpaceTransformer *transformer) const
{
    return KesGizmo_SceneOutline::titleRectInViewSpace(*sceneNavigator(), context, transformer);
}

bool KesGizmo_SceneTitleArea::containsPoint(KesPoint3D point, const KesContext *context, const KesInteractionSpaceTransformer *transformer) const
{
    // The band is a rectangle in view points, so the model point has to be projected before the
    // test; without a transformer it becomes the view origin.
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return titleRectInViewSpaceInContext(*context, transformer).contains(cg::Point(view.x, view.y));
}

KesInterfacePtr KesGizmo_SceneTitleArea::hoverFeedbackGizmo() const
{
    // Starts from a plain outline with this area's selected state, so the feedback replaces the
    // plain one and not an already changed variant.
    return KesGizmo_SceneOutline::gizmoWithSceneNavigator(sceneNavigator(), m_isSelected)->titleHoveredGizmo();
}

std::vector<KesInterfacePtr> KesGizmo_SceneTitleArea::hoverFeedbackGizmosWithExistingGizmos(const std::vector<KesInterfacePtr> &, KesPoint3D,
                                                                                            const KesContext *,
                                                                                            const KesInteractionSpaceTransformer *) const
{
    return {hoverFeedbackGizmo()};
}
