/*
 * Walks a parent layer's selected sublayers to measure them, and keeps the latest answer of each
 * kind in a function static with room for one entry. The hit box builds on the geometry: it asks
 * for coplanarity first, through the geometry's own slot, and only then gathers the visible
 * sublayers' boxes in scene space. Both slots are read and written without a lock, and alternating
 * between two parents works everything out again on each call.
 */
#include "handles/KesSelectedSublayersGeometry.h"

#include "foundation/CGPath+KestorAdditions.h"
#include "foundation/KesLinePath.h"
#include "styles/KesStroke.h"

#include <algorithm>

namespace {

struct KesSelectedSublayersGeometryEntry {
    KesLayerPtr parent;                    // held, so the address stays this layer's
    std::weak_ptr<const KesObject> context; // not held: an expired entry never answers
    // Compared together with the weak reference: the address alone could match a new context
    // placed where a freed one was, and the expiry check rules that out.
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
    // One sublayer out of the plane settles the answer, so the walk stops there; with nothing
    // selected the default of true stays.
    for (const KesLayerPtr &sublayer : parent->selectedSublayers())
        if (!sublayer->isCoplanarWithParentInContext(context, true)) {
            geometry.isCoplanar = false;
            break;
        }
    last = {parent, context.weak_from_this(), &context, flatness, geometry};
    // The reference points into the slot, so a later call with another key changes what an earlier
    // caller still holds.
    return last.geometry;
}

namespace {

struct KesSelectedSublayersHitBoxEntry {
    KesLayerPtr parent;
    std::weak_ptr<const KesObject> context;
    const KesContext *contextAddress = nullptr;
    double flatness = 0;
    std::optional<cg::Rect> box;
};

std::optional<cg::Rect> kesSelectedSublayersComputeHitBox(const KesLayerNavigatorPtr &parent, const KesContext &context, double flatness)
{
    if (!KesSelectedSublayersGeometryOf(parent->layer(), context, flatness).isCoplanar) return std::nullopt;
    // The bounds start inside out, so the first corner sets all four; if none comes, minX stays
    // above maxX.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const KesLayerNavigatorPtr &sublayer : parent->navigatorsToSelectedSublayers()) {
        const KesLayerPtr &layer = sublayer->layer();
        if (!layer->isVisible()) continue; // contains nothing
        // The box of this layer's own path would not cover its children, so no bound is given.
        if (!layer->sublayers().empty()) return std::nullopt;
        const cg::PathRef test = layer->boundsPathInContext(static_cast<const KesLayerEvaluationContext &>(context), flatness);
        if (!test) continue;
        cg::Rect box = KesCGPathGetBoundingBox(test);
        const KesStrokePtr &stroke = layer->stroke();
        if (stroke && stroke->isVisible() && layer->effectiveStrokePlacement() != KesStrokePlacement_Inside)
            if (const cg::PathRef outline = stroke->strokePathFromPath(test, &context)) box = box.unionWith(KesCGPathGetBoundingBox(outline));
        if (box.isNull()) continue;
        const ca::Transform3D toScene = sublayer->transformToRootParentInContext(context);
        // All four corners are needed because the transform may rotate: a box from 0 to 10 on both
        // axes, turned by 45 degrees about its origin, spans about -7.07 to 7.07 in x.
        for (const KesPoint3D corner : {KesPoint3D{box.minX(), box.minY(), 0}, KesPoint3D{box.maxX(), box.minY(), 0}, KesPoint3D{box.minX(), box.maxY(), 0},
                                        KesPoint3D{box.maxX(), box.maxY(), 0}}) {
            const KesPoint3D p = KesPoint3DApplyTransformInFront(corner, toScene);
            if (KesPoint3DIsBad(p)) return std::nullopt;
            minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
        }
    }
    // The null rectangle says that nothing can be hit, unlike nullopt, which says that the box is
    // unknown.
    if (!(minX <= maxX)) return cg::Rect::null();
    return cg::Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace

std::optional<cg::Rect> KesSelectedSublayersHitBox(const KesLayerNavigatorPtr &parent, const KesContext &context, double flatness)
{
    static KesSelectedSublayersHitBoxEntry last;
    if (last.parent == parent->layer() && last.contextAddress == &context && !last.context.expired() && last.flatness == flatness) return last.box;
    std::optional<cg::Rect> box = kesSelectedSublayersComputeHitBox(parent, context, flatness);
    last = {parent->layer(), context.weak_from_this(), &context, flatness, box};
    return box;
}
