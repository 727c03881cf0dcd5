/*
 * Builds the rectangle, path, size and transform mappings out of the point mappings that a
 * concrete transformer supplies. Rectangles go through two mapped corners, and the unit-square
 * paths and the size go through the rectangles, so overriding a point mapping changes the defaults
 * built on it.
 */
#include "foundation/KesInteractionSpaceTransformer.h"

#include "foundation/CGPath+KestorAdditions.h"

namespace {

cg::Rect mapRect(cg::Rect rect, const std::function<KesPoint2D(KesPoint2D)> &map)
{
    const KesPoint2D origin = map({rect.origin.x, rect.origin.y});
    // Mapping the corner rather than the size keeps a shift out of the size; where the mapping
    // flips an axis, the difference is negative.
    const KesPoint2D corner = map({rect.origin.x + rect.size.width, rect.origin.y + rect.size.height});
    return cg::Rect(origin.x, origin.y, corner.x - origin.x, corner.y - origin.y);
}

} // namespace

cg::Rect KesInteractionSpaceTransformer::viewRectForModelRect(cg::Rect rect) const
{
    return mapRect(rect, [this](KesPoint2D p) { return viewPoint2DForModelPoint(p); });
}

cg::Rect KesInteractionSpaceTransformer::modelRectForViewRect(cg::Rect rect) const
{
    return mapRect(rect, [this](KesPoint2D p) { return modelPoint2DForViewPoint(p); });
}

cg::PathRef KesInteractionSpaceTransformer::viewPathByMappingUnitSquare(const cg::PathRef &path) const
{
    return KesCGPathCopyMappingUnitSquareToRect(path, viewRectForModelRect(cg::Rect(0, 0, 1, 1)));
}

cg::PathRef KesInteractionSpaceTransformer::modelPathByMappingUnitSquare(const cg::PathRef &path) const
{
    return KesCGPathCopyMappingUnitSquareToRect(path, modelRectForViewRect(cg::Rect(0, 0, 1, 1)));
}

KesSize2D KesInteractionSpaceTransformer::size() const
{
    const cg::Rect view = viewRectForModelRect(interactionRect());
    return {view.size.width, view.size.height};
}

ca::Transform3D KesInteractionSpaceTransformer::viewFromModelTransform() const
{
    const KesPoint2D origin = viewPoint2DForModelPoint({0, 0});
    const KesPoint2D x = viewPoint2DForModelPoint({1, 0});
    const KesPoint2D y = viewPoint2DForModelPoint({0, 1});
    // Subtracting the mapped origin leaves the pure axis vectors. A scale of 2 with a shift of
    // (10, 5) maps the three points to (10, 5), (12, 5) and (10, 7), giving (2, 0, 0, 2, 10, 5).
    return ca::Transform3D::makeAffineTransform(cg::AffineTransform(x.x - origin.x, x.y - origin.y, y.x - origin.x, y.y - origin.y, origin.x, origin.y));
}
