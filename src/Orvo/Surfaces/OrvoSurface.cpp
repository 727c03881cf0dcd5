/*
 * Derives, while a surface is being made, the values that would otherwise need a walk over its
 * tree: content bounds with and without blurs, and the blur, video and cache flags. The children's
 * bounds are first united per child list, either by placing every child or by amending the unions
 * kept by the surface being replaced; paths, masks, shadow and blur are then combined with them.
 * Each child already holds the answers for its own subtree, so looking one level down is enough,
 * and children must be made before their parent. Afterwards only the two mutable cache flags
 * change.
 */
#include "Orvo/Surfaces/OrvoSurface.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

#include <cstring>

// The constructor has to be public for make_shared; the private Key argument marks it as meant for
// these two factories.
OrvoSurfacePtr OrvoSurface::surfaceWithParts(Parts parts) { return std::make_shared<const OrvoSurface>(Key{}, std::move(parts)); }

// The replaced surface is read during construction and no pointer to it is kept. Null means the
// walk over all children.
OrvoSurfacePtr OrvoSurface::surfaceWithParts(Parts parts, const OrvoSurface *replaced)
{
    return std::make_shared<const OrvoSurface>(Key{}, std::move(parts), replaced);
}

// The initialiser reads m_parts, not the parameter, which has been moved from by then; this relies
// on m_parts being declared before m_canDrawFromCache. Entries of the three child lists must not
// be null, as they are dereferenced unchecked.
OrvoSurface::OrvoSurface(Key, Parts parts, const OrvoSurface *replaced) : m_parts(std::move(parts)), m_canDrawFromCache(m_parts.canDrawFromCache)
{
    // Subsurfaces are complete before their parent, so content bounds are
    // computed bottom-up once, both from one walk over the children.
    std::optional<ChildrenBounds> takenOver;
    if (replaced) takenOver = childrenBoundsTakenOverFrom(*replaced);
    m_childrenBounds = takenOver ? *takenOver : childrenBounds(m_parts.transformToSurfaceFromSubsurfaces);
    const ChildrenBounds &children = m_childrenBounds;
    m_contentBounds = contentBoundsWithChildrenBounds(m_parts.bounds, m_parts.mask, children, true);
    m_contentBoundsWithoutBlurs = contentBoundsWithChildrenBounds(m_parts.bounds, m_parts.mask, children, false);
    const auto isVideo = [](const OrvoPaintPtr &paint) { return paint && dynamic_cast<const OrvoPaint_Video *>(paint.get()); };
    m_treeHasBlur = m_parts.blur != OrvoSurfaceBlur_None;
    m_treeHasVideoPaint = isVideo(m_parts.fill) || isVideo(m_parts.stroke);
    // A child's flag only turns on later, so a tree found drawable stays so.
    m_treeCanDrawFromCache = m_canDrawFromCache;
    // Blur and video turn on if one surface of the tree has them; the cache flag holds only if all
    // of them agree. A leaf keeps its own values.
    for (const OrvoSurfaceArray *children : {&m_parts.subsurfaces, &m_parts.maskSubsurfaces, &m_parts.imageSubsurfaces})
        for (const OrvoSurfacePtr &child : *children) {
            m_treeHasBlur = m_treeHasBlur || child->treeHasBlur();
            m_treeHasVideoPaint = m_treeHasVideoPaint || child->treeHasVideoPaint();
            m_treeCanDrawFromCache = m_treeCanDrawFromCache && child->treeCanDrawFromCache();
        }
    // Checked last: the bounds computation above tests the optional path lists before using them,
    // so a missing list gets as far as these assertions.
    KES_ASSERT(m_parts.fillPaths.has_value(), "self.fillPaths != nil");
    KES_ASSERT(m_parts.stroke == nullptr || m_parts.strokePaths.has_value(), "self.stroke == nil || self.strokePaths != nil");
    KES_ASSERT(!m_parts.strokePaths.has_value() || m_parts.fillPaths.has_value(),
               "Fill paths must be specified when using stroke (for inner and outer stroke mask)");
}

namespace {

// With blurs [0] and without [1]: one placement per child, and one
// transform where the two are the same (no blur, no shadow).
// One child's content bounds placed in the surface, with blurs [0] and without [1].
std::array<OrvoBounds, 2> orvoSurfacePlacedBoundsOfChild(const OrvoSurface &child, const OrvoMatrix &transformToSurfaceFromSubsurfaces)
{
    std::array<OrvoBounds, 2> placed{OrvoBoundsNull(), OrvoBoundsNull()};
    const OrvoBounds with = child.contentBounds(), without = child.contentBoundsWithoutBlurs();
    // Nothing drawn; a null input has no corners to transform.
    if (OrvoBoundsIsNull(with) && OrvoBoundsIsNull(without)) return placed;
    // The child's transform applies first, then the parent's placement. With a child moved by 5
    // and a placement scaling by 2, x 0..10 becomes 5..15 and then 10..30; the other order would
    // give 5..25.
    const OrvoMatrix toSurface = OrvoMatrixMultiply(transformToSurfaceFromSubsurfaces, child.transformToParentSurfaceFromSurface());
    placed[0] = OrvoBoundsIsNull(with) ? OrvoBoundsNull() : OrvoBoundsTransform(with, toSurface);
    if (OrvoBoundsEqual(with, without))
        placed[1] = placed[0];
    else if (!OrvoBoundsIsNull(without))
        placed[1] = OrvoBoundsTransform(without, toSurface);
    return placed;
}

std::array<OrvoBounds, 2> orvoSurfaceUnitedBoundsOfChildren(const OrvoSurfaceArray &children, const OrvoMatrix &transformToSurfaceFromSubsurfaces)
{
    std::array<OrvoBounds, 2> united{OrvoBoundsNull(), OrvoBoundsNull()};
    for (const OrvoSurfacePtr &child : children) {
        const std::array<OrvoBounds, 2> placed = orvoSurfacePlacedBoundsOfChild(*child, transformToSurfaceFromSubsurfaces);
        united[0] = OrvoBoundsUnion(united[0], placed[0]);
        united[1] = OrvoBoundsUnion(united[1], placed[1]);
    }
    return united;
}

// Whether the bounds lie inside the united bounds without reaching any of
// their sides: the united bounds are then the same without them.
bool orvoSurfaceBoundsInsideSides(OrvoBounds b, OrvoBounds united)
{
    // Strict on purpose: bounds that touch a side may be the ones that set it. In a united x range
    // of 0..100, 10..20 is inside but 0..20 is not. A NaN fails the comparisons and so counts as
    // not inside.
    return b.min.x > united.min.x && b.min.y > united.min.y && b.max.x < united.max.x && b.max.y < united.max.y;
}

// NaN is the one value that differs from itself, so this is false when a coordinate is NaN;
// infinities pass.
bool orvoSurfaceBoundsAreNumbers(OrvoBounds b) { return b.min.x == b.min.x && b.min.y == b.min.y && b.max.x == b.max.x && b.max.y == b.max.y; }

// Starts from the bounds passed in, so fill and stroke paths can be accumulated one after the
// other.
OrvoBounds orvoSurfaceUnitedBoundsOfPaths(OrvoBounds united, const OrvoPathArray &paths)
{
    for (const OrvoPathPtr &path : paths) united = OrvoBoundsUnion(united, path->bounds());
    return united;
}

} // namespace

OrvoSurface::ChildrenBounds OrvoSurface::childrenBounds(const OrvoMatrix &transformToSurfaceFromSubsurfaces) const
{
    return {orvoSurfaceUnitedBoundsOfChildren(m_parts.subsurfaces, transformToSurfaceFromSubsurfaces),
            orvoSurfaceUnitedBoundsOfChildren(m_parts.maskSubsurfaces, transformToSurfaceFromSubsurfaces),
            orvoSurfaceUnitedBoundsOfChildren(m_parts.imageSubsurfaces, transformToSurfaceFromSubsurfaces)};
}

// Compares the lists slot by slot, so a child inserted in front shifts all those after it: with 20
// distinct children that makes 21 changed slots, over the limit, and the result is nullopt. The
// caller then places every child.
std::optional<OrvoSurface::ChildrenBounds> OrvoSurface::childrenBoundsTakenOverFrom(const OrvoSurface &replaced) const
{
    // Beyond a few children the walk over all of them costs no more.
    constexpr std::size_t kMostChanged = 16;
    const OrvoMatrix &placement = m_parts.transformToSurfaceFromSubsurfaces;
    // Every placed child depends on this matrix, so it must match bit for bit. Even 0 against -0
    // gives nullopt, which costs time but not correctness.
    if (std::memcmp(&placement, &replaced.m_parts.transformToSurfaceFromSubsurfaces, sizeof(OrvoMatrix)) != 0) return std::nullopt;
    // A working copy: when a later slot gives up, the partly amended bounds are dropped with it.
    ChildrenBounds bounds = replaced.m_childrenBounds;
    // Counted over all three lists together: 10 changed subsurfaces and 7 changed masks exceed the
    // limit.
    std::size_t changed = 0;
    const auto takeOver = [&](const OrvoSurfaceArray &was, const OrvoSurfaceArray &now, std::array<OrvoBounds, 2> &united) {
        for (std::size_t i = 0; i < std::max(was.size(), now.size()); ++i) {
            const OrvoSurface *old = i < was.size() ? was[i].get() : nullptr;
            const OrvoSurface *child = i < now.size() ? now[i].get() : nullptr;
            // The same pointer means the same bounds, since these never change after creation.
            if (old == child) continue;
            if (++changed > kMostChanged) return false;
            if (old) {
                // The old child is tested before its successor is added. If it spans 80..100 in a
                // united 0..100 and grows to 80..120, it touches the side at 100 and the full walk
                // is taken. Null bounds added nothing, so dropping them is free.
                const std::array<OrvoBounds, 2> placed = orvoSurfacePlacedBoundsOfChild(*old, placement);
                for (std::size_t k = 0; k < 2; ++k)
                    if (!OrvoBoundsIsNull(placed[k]) && !orvoSurfaceBoundsInsideSides(placed[k], united[k])) return false;
            }
            if (child) {
                const std::array<OrvoBounds, 2> placed = orvoSurfacePlacedBoundsOfChild(*child, placement);
                for (std::size_t k = 0; k < 2; ++k) {
                    // With a NaN the union may depend on the order of merging, so the full walk in
                    // list order decides.
                    if (!OrvoBoundsIsNull(placed[k]) && !orvoSurfaceBoundsAreNumbers(placed[k])) return false;
                    united[k] = OrvoBoundsUnion(united[k], placed[k]);
                }
            }
        }
        return true;
    };
    if (!takeOver(replaced.m_parts.subsurfaces, m_parts.subsurfaces, bounds.subsurfaces)
        || !takeOver(replaced.m_parts.maskSubsurfaces, m_parts.maskSubsurfaces, bounds.maskSubsurfaces)
        || !takeOver(replaced.m_parts.imageSubsurfaces, m_parts.imageSubsurfaces, bounds.imageSubsurfaces))
        return std::nullopt;
    return bounds;
}

// Places all children anew, because m_childrenBounds holds for the surface's own placement only.
// Paths, paints, shadow and blur still come from m_parts.
OrvoBounds OrvoSurface::contentBoundsWithBounds(OrvoBounds bounds, std::uint64_t mask, const OrvoMatrix &transformToSurfaceFromSubsurfaces,
                                                bool includeBlurs) const
{
    return contentBoundsWithChildrenBounds(bounds, mask, childrenBounds(transformToSurfaceFromSubsurfaces), includeBlurs);
}

OrvoBounds OrvoSurface::contentBoundsWithChildrenBounds(OrvoBounds bounds, std::uint64_t mask, const ChildrenBounds &children, bool includeBlurs) const
{
    const std::size_t k = includeBlurs ? 0 : 1;
    const OrvoBounds subBounds = children.subsurfaces[k];
    const OrvoBounds maskBounds = children.maskSubsurfaces[k];
    const OrvoBounds imageBounds = children.imageSubsurfaces[k];

    // A hidden fill adds nothing, unless it casts the shadow or clips the children.
    OrvoBounds pathBounds = OrvoBoundsNull();
    if ((m_parts.fill || hasShadow() || (mask & OrvoSurfaceMask_ClipsToFillPaths)) && m_parts.fillPaths)
        pathBounds = orvoSurfaceUnitedBoundsOfPaths(pathBounds, *m_parts.fillPaths);
    if (m_parts.stroke && m_parts.strokePaths) pathBounds = orvoSurfaceUnitedBoundsOfPaths(pathBounds, *m_parts.strokePaths);
    // Images join the paths here, before the clipping test, so they count even when the
    // subsurfaces are clipped to the fill.
    pathBounds = OrvoBoundsUnion(pathBounds, imageBounds);

    // Children clipped to the fill add nothing; masks, when present, bound what the children can show.
    OrvoBounds content = pathBounds;
    // With paths at 0..10, subsurfaces at 0..100 and masks at 20..40, the content is 0..40. Null
    // mask bounds leave the subsurfaces' bounds in use.
    if (!(mask & OrvoSurfaceMask_ClipsToFillPaths))
        content = OrvoBoundsUnion(pathBounds, OrvoBoundsIsNull(maskBounds) ? subBounds : maskBounds);
    // Clipping comes before shadow and blur, so both may reach beyond the bounds.
    if ((mask & OrvoSurfaceMask_ClipsToBounds) && !OrvoBoundsContainsBounds(bounds, content)) content = OrvoBoundsIntersection(content, bounds);

    OrvoBounds shadowBounds = OrvoBoundsNull();
    if (hasShadow() && !OrvoBoundsIsNull(content)) {
        // For content 0..100, an offset of 10 and a blur extent of 6, the shadow covers 4..116 and
        // the union is 0..116; without blurs it is 10..110 and 0..110.
        shadowBounds = OrvoBoundsOffset(content, m_parts.shadowOffset);
        if (includeBlurs) shadowBounds = OrvoBoundsExpand(shadowBounds, OrvoBlurExtent(m_parts.shadowBlurRadius));
    }
    // A background blur does not enlarge the surface.
    OrvoBounds blurBounds = OrvoBoundsNull();
    if (includeBlurs && m_parts.blur == OrvoSurfaceBlur_Layer) blurBounds = OrvoBoundsExpand(content, OrvoBlurExtent(m_parts.blurRadius));
    return OrvoBoundsUnion(OrvoBoundsUnion(content, shadowBounds), blurBounds);
}

// No record of visited surfaces is kept: one held in two places is passed to the block twice.
void OrvoSurface::transitiveApplyBlock(const std::function<void(const OrvoSurface &)> &block) const
{
    block(*this);
    for (const OrvoSurfacePtr &surface : m_parts.subsurfaces) surface->transitiveApplyBlock(block);
    for (const OrvoSurfacePtr &surface : m_parts.maskSubsurfaces) surface->transitiveApplyBlock(block);
    for (const OrvoSurfacePtr &surface : m_parts.imageSubsurfaces) surface->transitiveApplyBlock(block);
}

void OrvoSurface::setTreeCanDrawFromCache() const
{
    if (m_treeCanDrawFromCache) return;
    m_canDrawFromCache = true;
    for (const OrvoSurfaceArray *children : {&m_parts.subsurfaces, &m_parts.maskSubsurfaces, &m_parts.imageSubsurfaces})
        for (const OrvoSurfacePtr &child : *children) child->setTreeCanDrawFromCache();
    // Set after the children, when the whole tree is marked. With one new child among a thousand
    // marked ones, the loop asks each but descends into the new one alone.
    m_treeCanDrawFromCache = true;
}

std::vector<OrvoPaint_VideoPtr> OrvoSurface::allVideoPaints() const
{
    std::vector<OrvoPaint_VideoPtr> paints;
    // A video paint used for both fill and stroke is listed twice. The returned pointers share
    // ownership with the surface.
    for (const OrvoPaintPtr *paint : {&m_parts.fill, &m_parts.stroke})
        if (*paint && dynamic_cast<const OrvoPaint_Video *>(paint->get())) paints.push_back(std::static_pointer_cast<const OrvoPaint_Video>(*paint));
    return paints;
}

QString OrvoSurface::description() const { return KesFormat("[OrvoSurface %@]", m_parts.name); }
