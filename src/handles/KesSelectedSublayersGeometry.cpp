#include "handles/KesSelectedSublayersGeometry.h"

#include "foundation/KesLinePath.h"

namespace {

struct KesSelectedSublayersGeometryEntry {
    KesLayerPtr parent;                    // held, so the address stays this layer's
    std::weak_ptr<const KesObject> context; // not held: an expired entry never answers
    const KesContext *contextAddress = nullptr;
    double flatness = 0;
    KesSelectedSublayersGeometry geometry;
};

} // namespace

const KesSelectedSublayersGeometry &KesSelectedSublayersGeometryOf(const KesLayerPtr &parent, const KesContext &context, double flatness)
{
    static KesSelectedSublayersGeometryEntry last;
    if (last.parent == parent && last.contextAddress == &context && !last.context.expired() && last.flatness == flatness) return last.geometry;
    KesSelectedSublayersGeometry geometry;
    const KesLinePathPtr outline = parent->outlinePathOfCustomSublayers(parent->selectedSublayers(), ca::Transform3D::identity(), flatness, context);
    geometry.outlineBounds = outline ? outline->boundingBox() : cg::Rect::zero();
    geometry.sublayerBounds = parent->selectedSublayerBoundsInContext(context, flatness);
    for (const KesLayerPtr &sublayer : parent->selectedSublayers())
        if (!sublayer->isCoplanarWithParentInContext(context, true)) {
            geometry.isCoplanar = false;
            break;
        }
    last = {parent, context.weak_from_this(), &context, flatness, geometry};
    return last.geometry;
}
