/*
 * Every hit test of the ruler strip ends in the same view-space rectangle, so drawing bounds,
 * pointer hits and rectangle tests cannot disagree. Points arrive in model coordinates and are
 * converted by the transformer before they are compared.
 */
#include "timelines/core/gizmos/KesGizmo_Ruler.h"

cg::Rect KesGizmo_Ruler::viewRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    // Without a transformer there is no visible area to follow, so the strip collapses to zero
    // width at the top.
    if (!transformer) return cg::Rect(0, 0, 0, 27).integral();
    return cg::Rect(0, transformer->interactionRect().origin.y, transformer->size().width, 27).integral();
}

cg::Rect KesGizmo_Ruler::viewHitRectangleWithTransformer(const KesInteractionSpaceTransformer *transformer) const
{
    return viewRectangleWithTransformer(transformer);
}

bool KesGizmo_Ruler::intersectsRect(cg::Rect rect, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    return viewHitRectangleWithTransformer(transformer).intersects(rect);
}

bool KesGizmo_Ruler::containsPoint(KesPoint3D point, const KesContext *, const KesInteractionSpaceTransformer *transformer) const
{
    const KesPoint3D view = transformer ? transformer->viewPointForModelPoint(point) : KesPoint3D{0, 0, 0};
    return viewHitRectangleWithTransformer(transformer).contains(cg::Point(view.x, view.y));
}

KesInterfacePtr KesGizmo_Ruler::equivalentInterfaceForModel(const KesModel *) const
{
    return std::static_pointer_cast<const KesInterface>(shared_from_this());
}
