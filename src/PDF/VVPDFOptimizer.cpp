/*
 * Rewrites a layer tree in place, depth first, so that a group is simplified after its subgroups.
 * optimizeGroup recurses through optimizeSubgroups, runs the passes on the group and tells its
 * caller to keep, remove or replace it. The order of the passes matters, because some clear an
 * attribute that would stop a later one. While a group's own passes run, m_parents holds just its
 * ancestors, which removeRedundantClip consults.
 */
#include "PDF/VVPDFOptimizer.h"

#include "PDF/VVPDFBezierLayer.h"
#include "PDF/VVPDFClipping.h"
#include "platform/booleans/CGPathBooleans.h"
#include "platform/graphics/NSBezierPath+KestorAdditions.h"

#include <algorithm>

namespace {

// The alpha of a layer's shadow colour: 0 without a shadow, the platform's
// default third for a shadow of no colour.
double vvOptimizerShadowAlpha(const VVPDFLayer &layer)
{
    if (!layer.shadow()) return 0;
    return layer.shadow()->shadowColor ? layer.shadow()->shadowColor->alpha : 1.0 / 3.0;
}

ns::BezierPathPtr vvOptimizerClipPath(const VVPDFGroupLayer &group)
{
    const auto *clipping = dynamic_cast<const VVPDFClipping *>(group.clip().get());
    return clipping ? clipping->path() : nullptr;
}

} // namespace

// A shadow of zero alpha counts as none. Opacity is compared exactly, so 0.999 still keeps the
// group.
bool VVPDFGroupLayer::hasNoAttributes() const
{
    return blendMode() == 0 && !m_mask && vvOptimizerShadowAlpha(*this) == 0 && !m_clip && opacity() == 1;
}

// The root has no parent to act on the answer, so it takes the replacement layers as its own and
// resets its attributes. False means only that no replacement was given; passes may still have
// changed the tree.
bool VVPDFGroupLayer::optimizeForDocumentSize(cg::Size size)
{
    const VVPDFOptimizerPtr optimizer = VVPDFOptimizer::optimizerWithDocumentSize(size);
    const auto self = std::static_pointer_cast<VVPDFGroupLayer>(shared_from_this());
    VVPDFOptimizer::Replacement answer = optimizer->optimizeGroup(self);
    if (!answer) return false;
    setClip(nullptr);
    setMask(nullptr);
    setShadow(std::nullopt);
    setOpacity(1);
    setBlendMode(0);
    setSublayers(std::move(*answer));
    return true;
}

VVPDFOptimizerPtr VVPDFOptimizer::optimizerWithDocumentSize(cg::Size size)
{
    return optimizerWithDocumentSize(size, ~std::uint64_t(0));
}

VVPDFOptimizerPtr VVPDFOptimizer::optimizerWithDocumentSize(cg::Size size, std::uint64_t optimizations)
{
    return std::make_shared<VVPDFOptimizer>(size, optimizations);
}

// Subgroups go first so that this group judges its final children. The empty test follows the
// removals, which can take the last child. combineClipAndFill may remove the clip that would stop
// applyBlendingToSublayer, which in turn resets the opacity and blend mode that would stop
// ungroupWhenNoAttribute.
VVPDFOptimizer::Replacement VVPDFOptimizer::optimizeGroup(const VVPDFGroupLayerPtr &group)
{
    optimizeSubgroups(group);
    VVPDFGroupLayer &g = *group;
    removeRedundantClip(g);
    mergeNestedGroups(g);
    removeInvisibleLayers(g);
    removeExtremelyLargeLayers(g);
    if (removeEmptyGroup(g)) return std::vector<VVPDFLayerPtr>{};
    combineClipAndFill(g);
    applyBlendingToSublayer(g);
    return ungroupWhenNoAttribute(g);
}

// The group is on m_parents only while its children are visited, so areParentsClippedWithin counts
// it as an ancestor of them but not of itself.
void VVPDFOptimizer::optimizeSubgroups(const VVPDFGroupLayerPtr &group)
{
    m_parents.push_back(group);
    for (std::size_t i = 0; i < group->sublayers()->size(); ++i) {
        const VVPDFLayerPtr sublayer = (*group->sublayers())[i];
        auto subgroup = std::dynamic_pointer_cast<VVPDFGroupLayer>(sublayer);
        if (!subgroup) continue;
        const Replacement answer = optimizeGroup(subgroup);
        if (!answer) continue;
        replaceSublayer(sublayer, *answer, *group);
        // A removed subgroup lets the next sublayer take its index; layers
        // put in its place were optimised as its children.
        i += answer->size();
        // Together with ++i this lands just past the replacements: three layers put in at index 2
        // give 2 + 3 - 1 = 4, then 5. An empty answer at index 0 wraps the unsigned value, and ++i
        // brings it back to 0.
        --i;
    }
    const auto at = std::find(m_parents.begin(), m_parents.end(), group);
    if (at != m_parents.end()) m_parents.erase(at);
}

// The position is kept as an index because erase invalidates the iterator. Replacing B in A, B, C
// by X, Y gives A, X, Y, C; an empty list gives A, C.
void VVPDFOptimizer::replaceSublayer(const VVPDFLayerPtr &old, const std::vector<VVPDFLayerPtr> &replacements, VVPDFGroupLayer &group)
{
    if (replacements.size() == 1 && replacements.front() == old) return;
    std::vector<VVPDFLayerPtr> layers = *group.sublayers();
    const auto at = std::find(layers.begin(), layers.end(), old);
    if (at == layers.end()) return;
    const auto index = at - layers.begin();
    layers.erase(at);
    layers.insert(layers.begin() + index, replacements.begin(), replacements.end());
    group.setSublayers(std::move(layers));
}

bool VVPDFOptimizer::removeEmptyGroup(VVPDFGroupLayer &group) const
{
    return should(RemoveEmptyGroup) && group.sublayers()->empty();
}

// The children are copied out before the group is emptied, and the caller puts them where they now
// belong.
VVPDFOptimizer::Replacement VVPDFOptimizer::ungroupWhenNoAttribute(VVPDFGroupLayer &group) const
{
    if (!should(UngroupWhenNoAttribute) || !group.hasNoAttributes()) return std::nullopt;
    std::vector<VVPDFLayerPtr> layers = *group.sublayers();
    group.setSublayers({});
    return layers;
}

// Only rectangular clips qualify, since the tests compare bounds and another shape cuts inside its
// own. One reason is enough: the clip equals the page, or it encloses the clips of all ancestors
// or the frames of all children. A group without children passes the last test.
bool VVPDFOptimizer::removeRedundantClip(VVPDFGroupLayer &group) const
{
    if (!should(RemoveRedundantClip)) return false;
    const ns::BezierPathPtr clip = vvOptimizerClipPath(group);
    if (!clip || !ns::BezierPathIsRectangle(*clip)) return false;
    const cg::Rect bounds = clip->bounds();
    const ns::BezierPathPtr page = ns::BezierPathWithRect(cg::Rect(0, 0, m_documentSize.width, m_documentSize.height));
    if (ns::BezierPathIsEqualToBezierPath(*clip, page.get(), 0) || areParentsClippedWithin(bounds)
        || areLayersContainedIn(*group.sublayers(), bounds)) {
        group.setClip(nullptr);
        return true;
    }
    return false;
}

// A group has one slot each for blend mode, shadow and mask, so two filled ones stop the merge.
// Each refusal comes before the first change, so false leaves both groups as they were.
bool VVPDFOptimizer::mergeNestedGroups(VVPDFGroupLayer &group) const
{
    if (!should(MergeNestedGroups) || group.sublayers()->size() != 1) return false;
    const auto inner = std::dynamic_pointer_cast<VVPDFGroupLayer>(group.sublayers()->front());
    if (!inner) return false;
    if (group.blendMode() != 0 && inner->blendMode() != 0) return false;
    if (group.shadow() && inner->shadow()) return false;
    if (group.mask() && inner->mask()) return false;
    if (group.clip() && inner->clip()) {
        auto outerClip = std::dynamic_pointer_cast<VVPDFBezierLayer>(group.clip());
        const auto innerClip = std::dynamic_pointer_cast<VVPDFBezierLayer>(inner->clip());
        // A text clip carries its own outline: two clips of which one is
        // text cannot become one clip, so the groups stay apart.
        if (!outerClip || !innerClip) return false;
        const ns::BezierPathPtr both = trivialIntersectionOfPath(outerClip->path(), innerClip->path());
        if (!both) return false;
        // Clips without common area let nothing through; the emptied group is then reported by
        // removeEmptyGroup.
        if (both->isEmpty()) {
            group.setSublayers({});
            return true;
        }
        outerClip->setPath(both);
    } else if (inner->clip()) {
        group.setClip(inner->clip());
    }
    if (inner->blendMode() != 0) group.setBlendMode(inner->blendMode());
    if (inner->mask()) group.setMask(inner->mask());
    if (inner->shadow()) group.setShadow(inner->shadow());
    group.setOpacity(group.opacity() * inner->opacity());
    group.setSublayers(*inner->sublayers());
    inner->setSublayers({});
    return true;
}

// Filling a rectangle through a clip paints their intersection, so that outline can become the
// shape and the clip can go. A stroke or visible shadow would follow the new outline, so either
// one stops the pass.
bool VVPDFOptimizer::combineClipAndFill(VVPDFGroupLayer &group) const
{
    if (!should(CombineClipAndFill) || group.sublayers()->size() != 1) return false;
    const auto clip = std::dynamic_pointer_cast<VVPDFBezierLayer>(group.clip());
    const auto shape = std::dynamic_pointer_cast<VVPDFBezierLayer>(group.sublayers()->front());
    if (!clip || !shape || !clip->path() || !shape->path()) return false;
    if (!shape->fill() || shape->stroke() || vvOptimizerShadowAlpha(*shape) != 0) return false;
    const ns::BezierPath &shapePath = *shape->path();
    if (!ns::BezierPathIsRectangle(shapePath)) return false;
    const ns::BezierPath &clipPath = *clip->path();
    ns::BezierPathPtr combined;
    if (shapePath.bounds().contains(clipPath.bounds())) {
        // The rectangle covers the whole clip, so the intersection is the clip path, copied
        // because it is modified below.
        combined = clipPath.copy();
    } else {
        const cg::PathRef both = cg::PathByCombiningNonEmpty(shapePath.toPath(), shapePath.fillRule(), clipPath.toPath(), clipPath.fillRule(),
                                                             cg::PathOperation::Intersection);
        // The package could not intersect them: the clip stays as it is.
        if (!both) return false;
        combined = ns::BezierPathWithCGPath(*both);
    }
    // The line settings must be read before setPath replaces the path that shapePath refers to.
    combined->setLineWidth(shapePath.lineWidth());
    combined->setLineCapStyle(shapePath.lineCapStyle());
    combined->setLineJoinStyle(shapePath.lineJoinStyle());
    combined->setMiterLimit(shapePath.miterLimit());
    shape->setPath(combined);
    group.setClip(nullptr);
    return true;
}

bool VVPDFOptimizer::removeInvisibleLayers(VVPDFGroupLayer &group) const
{
    if (!should(RemoveInvisibleLayers)) return false;
    std::vector<VVPDFLayerPtr> kept;
    for (const VVPDFLayerPtr &layer : *group.sublayers())
        if (layer->detectVisiblity()) kept.push_back(layer);
    const bool removed = kept.size() != group.sublayers()->size();
    group.setSublayers(std::move(kept));
    return removed;
}

// Opacities multiply: 0.5 on the group and 0.8 on the child give 0.4. A child with its own blend
// mode is left alone, because the group's would overwrite it.
bool VVPDFOptimizer::applyBlendingToSublayer(VVPDFGroupLayer &group) const
{
    if (!should(ApplyBlendingToSublayer)) return false;
    if (group.clip() || group.mask() || group.sublayers()->size() != 1) return false;
    if (group.opacity() == 1 && group.blendMode() == 0) return false;
    const VVPDFLayerPtr &only = group.sublayers()->front();
    if (only->blendMode() != 0) return false;
    only->setOpacity(only->opacity() * group.opacity());
    only->setBlendMode(group.blendMode());
    group.setOpacity(1);
    group.setBlendMode(0);
    return true;
}

bool VVPDFOptimizer::removeExtremelyLargeLayers(VVPDFGroupLayer &group) const
{
    if (!should(RemoveExtremelyLargeLayers)) return false;
    std::vector<VVPDFLayerPtr> kept;
    for (const VVPDFLayerPtr &layer : *group.sublayers()) {
        const cg::Rect bounds = layer->bounds();
        // One side over the limit is enough; a null rectangle has no extent to compare and stays.
        const bool huge = !bounds.isNull() && (bounds.width() > kExtremelyLargeLayerSize || bounds.height() > kExtremelyLargeLayerSize);
        if (!huge) kept.push_back(layer);
    }
    const bool removed = kept.size() != group.sublayers()->size();
    if (removed) group.setSublayers(std::move(kept));
    return removed;
}

// Null means no simple answer, while an empty path means nothing is left; mergeNestedGroups treats
// them differently. The result can be a or b itself, not a copy. Squares spanning 0 to 10 and 5 to
// 15 give 5 to 10.
ns::BezierPathPtr VVPDFOptimizer::trivialIntersectionOfPath(const ns::BezierPathPtr &a, const ns::BezierPathPtr &b)
{
    if (!a) return b;
    if (!b) return a;
    if (a->isEmpty() || b->isEmpty()) return ns::BezierPath::bezierPath();
    const cg::Rect boundsA = a->bounds(), boundsB = b->bounds();
    const cg::Rect overlap = boundsA.intersection(boundsB);
    if (overlap.isEmpty()) return ns::BezierPath::bezierPath();
    const bool rectA = ns::BezierPathIsRectangle(*a), rectB = ns::BezierPathIsRectangle(*b);
    if (rectA && rectB) return ns::BezierPathWithRect(overlap);
    if (rectA && boundsA.contains(boundsB)) return b;
    if (rectB && boundsB.contains(boundsA)) return a;
    return nullptr;
}

bool VVPDFOptimizer::areParentsClippedWithin(const cg::Rect &rect) const
{
    // Without this test the loop would answer true for a root group, which has no ancestor to clip
    // it.
    if (m_parents.empty()) return false;
    for (const VVPDFGroupLayerPtr &parent : m_parents)
        if (!parent->clip() || !isLayerContainedIn(*parent->clip(), rect)) return false;
    return true;
}

bool VVPDFOptimizer::areLayersContainedIn(const std::vector<VVPDFLayerPtr> &layers, const cg::Rect &rect)
{
    return std::all_of(layers.begin(), layers.end(), [&](const VVPDFLayerPtr &layer) { return isLayerContainedIn(*layer, rect); });
}

bool VVPDFOptimizer::isLayerContainedIn(const VVPDFLayer &layer, const cg::Rect &rect) { return rect.contains(layer.frame()); }
