// The depth order of the vector renderer: a layer's sublayers (or masks)
// gathered with groups flattened into their members, then sorted back to
// front by the planes of their transformed bounds.
#include "export/CoreGraphics/KesSceneVectorRenderer.h"

#include "editor/KesContext.h"
#include "foundation/KesDepthVotes.h"
#include "foundation/KesGeometry2D.h"
#include "foundation/KesGeometry3D.h"
#include "model/KesLayer.h"
#include "styles/KesAttributeContainer.h"

#include <unordered_map>

// Collects the records in gathering order, then sorts them so that what lies behind comes first.
// The mask flag picks one set, either the masks or the ordinary sublayers, so a caller that needs
// both calls twice.
KesLayerWithInfoArray KesSceneVectorRenderer::depthOrderedVisibleTransitiveSublayers(const KesLayer &layer, bool gatherMasks,
                                                                                   const ca::Transform3D &parentTransform, double parentOpacity,
                                                                                   const KesContext &context) const
{
    KesLayerWithInfoArray records;
    if (layer.sublayers().empty()) return records;
    for (const KesLayerPtr &sublayer : layer.sublayers())
        if (sublayer->isVisible() && sublayer->isMask() == gatherMasks)
            addTransitiveDepthInfoForLayer(sublayer, layer, parentTransform, ca::Transform3D(), parentOpacity, context, records);
    if (records.empty()) return records;
    // Notes each record's place before sorting. The key is the record's address, which stays the
    // same while the sort moves only the shared pointers.
    std::unordered_map<const KesLayerWithInfo *, std::size_t> gathering;
    for (std::size_t i = 0; i < records.size(); ++i) gathering.emplace(records[i].get(), i);
    sortRecords(records, [&](const KesLayerWithInfo &x, const KesLayerWithInfo &y) {
        std::int64_t L = 0, M = 0;
        compareRectangle(x.bounds, x.depthTransform, y.bounds, y.depthTransform, &L, &M);
        // The second call swaps the rectangles and also the counters, so both calls vote in the
        // same sense. Votes M = 3, L = 0 put x first; M = 2, L = 1, as with planes that cross, or
        // no votes at all, leave the choice to the gathering order.
        compareRectangle(y.bounds, y.depthTransform, x.bounds, x.depthTransform, &M, &L);
        // M: corners putting y in front of x; L: x in front of y.
        if (M > 0 && L == 0) return true;
        if (M == 0 && L > 0) return false;
        // Places are unique, so two different records never tie here. The lookup needs references
        // to the gathered records themselves; a copy would have an unknown address.
        return gathering.at(&x) < gathering.at(&y);
    });
    return records;
}

// Appends the layer's own record and then, for a group, those of its members, so a group comes
// before its contents in gathering order. Two transforms are carried down the recursion: one for
// drawing, one for comparing depth.
void KesSceneVectorRenderer::addTransitiveDepthInfoForLayer(const KesLayerPtr &layer, const KesSubgeometryTransformer &parent,
                                                            const ca::Transform3D &parentTransform, const ca::Transform3D &parentDepthTransform,
                                                            double parentOpacity, const KesContext &context, KesLayerWithInfoArray &into) const
{
    // The layer's own transform applies first and the parent's sublayer transform after it;
    // swapping the two would place the layer differently.
    const ca::Transform3D D = layer->transformInContext(context).concatenating(parent.subgeometryTransformInContext(context.layoutContext()));
    ca::Transform3D P;
    if (const auto *parentLayer = dynamic_cast<const KesLayer *>(&parent)) P = layer->transformFromLayerToParent(*parentLayer, context);
    else P = layer->geometry()->transformFromLayerToParent(parent, context.layoutContext());
    auto record = std::make_shared<KesLayerWithInfo>();
    record->layer = layer;
    record->parent = &parent;
    // The inherited opacity leaves out the layer's own, which is multiplied in only for the
    // members of a group.
    record->parentOpacity = parentOpacity;
    record->bounds = layer->contentBoundsInContext(context, 1.0);
    record->depthTransform = D.concatenating(parentDepthTransform);
    record->parentTransform = parentTransform;
    record->transformToRootParent = P.concatenating(parentTransform);
    into.push_back(record);
    // Other kinds end here: their sublayers get no records in this list, and the layer stands for
    // them in the depth order.
    if (layer->kind() != KesLayerKind_Group) return;
    // With a group at 0.5 under an inherited 0.8, the members receive 0.4.
    const double O = kes_styles::numberOf(layer->opacity(), &context, 1);
    for (const KesLayerPtr &member : layer->sublayers())
        addTransitiveDepthInfoForLayer(member, *layer, record->transformToRootParent, record->depthTransform, O * parentOpacity, context, into);
}

// Tests the four transformed corners of the first rectangle against the second, for which three
// corners are enough to fix its plane. The result depends on which rectangle supplies the plane,
// so the caller asks both ways round.
void KesSceneVectorRenderer::compareRectangle(const cg::Rect &r1, const ca::Transform3D &t1, const cg::Rect &r2, const ca::Transform3D &t2,
                                              std::int64_t *votesForLess, std::int64_t *votesForMore)
{
    const auto corner = [](const cg::Rect &r, double x, double y, const ca::Transform3D &t) {
        return KesPoint3DApplyTransform(KesPoint3DFromPoint2D(KesCGRectPointAtRectPoint(KesRectPoint{x, y}, r)), t);
    };
    const KesPoint3D corners[4] = {corner(r1, -1, -1, t1), corner(r1, -1, 1, t1), corner(r1, 1, -1, t1), corner(r1, 1, 1, t1)};
    KesDepthVoteOfCorners(corners, corner(r2, -1, -1, t2), corner(r2, -1, 1, t2), corner(r2, 1, -1, t2), votesForLess, votesForMore);
}

// The order need not be transitive, which std::sort requires. A may be behind B and B behind C by
// votes, while A and C draw no votes and C was gathered first, giving a cycle.
void KesSceneVectorRenderer::sortRecords(KesLayerWithInfoArray &records,
                                         const std::function<bool(const KesLayerWithInfo &, const KesLayerWithInfo &)> &less)
{
    // A bottom-up merge sort: every pass takes each element exactly once
    // from one of two runs, so it finishes in n log n comparisons and stays in
    // bounds however inconsistent the answers are.
    const std::size_t n = records.size();
    KesLayerWithInfoArray buffer(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t left = 0; left < n; left += 2 * width) {
            // The minimum cuts off runs at the end: with 5 records and width 2, the last pair
            // starts at 4 with mid and right both 5, so the lone record is simply copied.
            const std::size_t mid = std::min(left + width, n), right = std::min(left + 2 * width, n);
            std::size_t i = left, j = mid, k = left;
            // Stable: the right run's element goes first only when it is strictly less.
            while (i < mid && j < right) buffer[k++] = less(*records[j], *records[i]) ? records[j++] : records[i++];
            while (i < mid) buffer[k++] = records[i++];
            while (j < right) buffer[k++] = records[j++];
        }
        // After each pass the merged order is back in records, so no final copy is needed whatever
        // the number of passes. With fewer than two records the loop does not run.
        records.swap(buffer);
    }
}
