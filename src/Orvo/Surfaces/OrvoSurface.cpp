#include "Orvo/Surfaces/OrvoSurface.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

OrvoSurfacePtr OrvoSurface::surfaceWithParts(Parts parts) { return std::make_shared<const OrvoSurface>(Key{}, std::move(parts)); }

OrvoSurface::OrvoSurface(Key, Parts parts) : m_parts(std::move(parts)), m_canDrawFromCache(m_parts.canDrawFromCache)
{
    // Subsurfaces are complete before their parent, so content bounds are
    // computed bottom-up once, both from one walk over the children.
    const ChildrenBounds children = childrenBounds(m_parts.transformToSurfaceFromSubsurfaces);
    m_contentBounds = contentBoundsWithChildrenBounds(m_parts.bounds, m_parts.mask, children, true);
    m_contentBoundsWithoutBlurs = contentBoundsWithChildrenBounds(m_parts.bounds, m_parts.mask, children, false);
    const auto isVideo = [](const OrvoPaintPtr &paint) { return paint && dynamic_cast<const OrvoPaint_Video *>(paint.get()); };
    m_treeHasBlur = m_parts.blur != OrvoSurfaceBlur_None;
    m_treeHasVideoPaint = isVideo(m_parts.fill) || isVideo(m_parts.stroke);
    // A child's flag only turns on later, so a tree found drawable stays so.
    m_treeCanDrawFromCache = m_canDrawFromCache;
    for (const OrvoSurfaceArray *children : {&m_parts.subsurfaces, &m_parts.maskSubsurfaces, &m_parts.imageSubsurfaces})
        for (const OrvoSurfacePtr &child : *children) {
            m_treeHasBlur = m_treeHasBlur || child->treeHasBlur();
            m_treeHasVideoPaint = m_treeHasVideoPaint || child->treeHasVideoPaint();
            m_treeCanDrawFromCache = m_treeCanDrawFromCache && child->treeCanDrawFromCache();
        }
    KES_ASSERT(m_parts.fillPaths.has_value(), "self.fillPaths != nil");
    KES_ASSERT(m_parts.stroke == nullptr || m_parts.strokePaths.has_value(), "self.stroke == nil || self.strokePaths != nil");
    KES_ASSERT(!m_parts.strokePaths.has_value() || m_parts.fillPaths.has_value(),
               "Fill paths must be specified when using stroke (for inner and outer stroke mask)");
}

namespace {

// With blurs [0] and without [1]: one placement per child, and one
// transform where the two are the same (no blur, no shadow).
std::array<OrvoBounds, 2> orvoSurfaceUnitedBoundsOfChildren(const OrvoSurfaceArray &children, const OrvoMatrix &transformToSurfaceFromSubsurfaces)
{
    std::array<OrvoBounds, 2> united{OrvoBoundsNull(), OrvoBoundsNull()};
    for (const OrvoSurfacePtr &child : children) {
        const OrvoBounds with = child->contentBounds(), without = child->contentBoundsWithoutBlurs();
        // Nothing drawn; a null input has no corners to transform.
        if (OrvoBoundsIsNull(with) && OrvoBoundsIsNull(without)) continue;
        const OrvoMatrix toSurface = OrvoMatrixMultiply(transformToSurfaceFromSubsurfaces, child->transformToParentSurfaceFromSurface());
        const OrvoBounds placedWith = OrvoBoundsIsNull(with) ? OrvoBoundsNull() : OrvoBoundsTransform(with, toSurface);
        united[0] = OrvoBoundsUnion(united[0], placedWith);
        if (OrvoBoundsEqual(with, without))
            united[1] = OrvoBoundsUnion(united[1], placedWith);
        else if (!OrvoBoundsIsNull(without))
            united[1] = OrvoBoundsUnion(united[1], OrvoBoundsTransform(without, toSurface));
    }
    return united;
}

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
    pathBounds = OrvoBoundsUnion(pathBounds, imageBounds);

    // Children clipped to the fill add nothing; masks, when present, bound what the children can show.
    OrvoBounds content = pathBounds;
    if (!(mask & OrvoSurfaceMask_ClipsToFillPaths))
        content = OrvoBoundsUnion(pathBounds, OrvoBoundsIsNull(maskBounds) ? subBounds : maskBounds);
    if ((mask & OrvoSurfaceMask_ClipsToBounds) && !OrvoBoundsContainsBounds(bounds, content)) content = OrvoBoundsIntersection(content, bounds);

    OrvoBounds shadowBounds = OrvoBoundsNull();
    if (hasShadow() && !OrvoBoundsIsNull(content)) {
        shadowBounds = OrvoBoundsOffset(content, m_parts.shadowOffset);
        if (includeBlurs) shadowBounds = OrvoBoundsExpand(shadowBounds, OrvoBlurExtent(m_parts.shadowBlurRadius));
    }
    // A background blur does not enlarge the surface.
    OrvoBounds blurBounds = OrvoBoundsNull();
    if (includeBlurs && m_parts.blur == OrvoSurfaceBlur_Layer) blurBounds = OrvoBoundsExpand(content, OrvoBlurExtent(m_parts.blurRadius));
    return OrvoBoundsUnion(OrvoBoundsUnion(content, shadowBounds), blurBounds);
}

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
    m_treeCanDrawFromCache = true;
}

std::vector<OrvoPaint_VideoPtr> OrvoSurface::allVideoPaints() const
{
    std::vector<OrvoPaint_VideoPtr> paints;
    for (const OrvoPaintPtr *paint : {&m_parts.fill, &m_parts.stroke})
        if (*paint && dynamic_cast<const OrvoPaint_Video *>(paint->get())) paints.push_back(std::static_pointer_cast<const OrvoPaint_Video>(*paint));
    return paints;
}

QString OrvoSurface::description() const { return KesFormat("[OrvoSurface %@]", m_parts.name); }
