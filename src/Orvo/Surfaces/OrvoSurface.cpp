#include "Orvo/Surfaces/OrvoSurface.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"

OrvoSurfacePtr OrvoSurface::surfaceWithParts(Parts parts) { return std::make_shared<const OrvoSurface>(Key{}, std::move(parts)); }

OrvoSurface::OrvoSurface(Key, Parts parts) : m_parts(std::move(parts)), m_canDrawFromCache(m_parts.canDrawFromCache)
{
    // Subsurfaces are complete before their parent, so content bounds are computed bottom-up once.
    m_contentBounds = contentBoundsWithBounds(m_parts.bounds, m_parts.mask, m_parts.transformToSurfaceFromSubsurfaces, true);
    m_contentBoundsWithoutBlurs = contentBoundsWithBounds(m_parts.bounds, m_parts.mask, m_parts.transformToSurfaceFromSubsurfaces, false);
    const auto isVideo = [](const OrvoPaintPtr &paint) { return paint && dynamic_cast<const OrvoPaint_Video *>(paint.get()); };
    m_treeHasBlur = m_parts.blur != OrvoSurfaceBlur_None;
    m_treeHasVideoPaint = isVideo(m_parts.fill) || isVideo(m_parts.stroke);
    for (const OrvoSurfaceArray *children : {&m_parts.subsurfaces, &m_parts.maskSubsurfaces, &m_parts.imageSubsurfaces})
        for (const OrvoSurfacePtr &child : *children) {
            m_treeHasBlur = m_treeHasBlur || child->treeHasBlur();
            m_treeHasVideoPaint = m_treeHasVideoPaint || child->treeHasVideoPaint();
        }
    KES_ASSERT(m_parts.fillPaths.has_value(), "self.fillPaths != nil");
    KES_ASSERT(m_parts.stroke == nullptr || m_parts.strokePaths.has_value(), "self.stroke == nil || self.strokePaths != nil");
    KES_ASSERT(!m_parts.strokePaths.has_value() || m_parts.fillPaths.has_value(),
               "Fill paths must be specified when using stroke (for inner and outer stroke mask)");
}

namespace {

OrvoBounds orvoSurfaceUnitedBoundsOfChildren(const OrvoSurfaceArray &children, const OrvoMatrix &transformToSurfaceFromSubsurfaces,
                                             bool includeBlurs)
{
    OrvoBounds united = OrvoBoundsNull();
    for (const OrvoSurfacePtr &child : children) {
        const OrvoBounds bounds = child->contentBoundsWithIncludeBlurs(includeBlurs);
        if (OrvoBoundsIsNull(bounds)) continue; // nothing drawn; a null input has no corners to transform
        const OrvoMatrix toSurface = OrvoMatrixMultiply(transformToSurfaceFromSubsurfaces, child->transformToParentSurfaceFromSurface());
        united = OrvoBoundsUnion(united, OrvoBoundsTransform(bounds, toSurface));
    }
    return united;
}

OrvoBounds orvoSurfaceUnitedBoundsOfPaths(OrvoBounds united, const OrvoPathArray &paths)
{
    for (const OrvoPathPtr &path : paths) united = OrvoBoundsUnion(united, path->bounds());
    return united;
}

} // namespace

OrvoBounds OrvoSurface::contentBoundsWithBounds(OrvoBounds bounds, std::uint64_t mask, const OrvoMatrix &transformToSurfaceFromSubsurfaces,
                                                bool includeBlurs) const
{
    const OrvoBounds subBounds = orvoSurfaceUnitedBoundsOfChildren(m_parts.subsurfaces, transformToSurfaceFromSubsurfaces, includeBlurs);
    const OrvoBounds maskBounds = orvoSurfaceUnitedBoundsOfChildren(m_parts.maskSubsurfaces, transformToSurfaceFromSubsurfaces, includeBlurs);
    const OrvoBounds imageBounds = orvoSurfaceUnitedBoundsOfChildren(m_parts.imageSubsurfaces, transformToSurfaceFromSubsurfaces, includeBlurs);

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

std::vector<OrvoPaint_VideoPtr> OrvoSurface::allVideoPaints() const
{
    std::vector<OrvoPaint_VideoPtr> paints;
    for (const OrvoPaintPtr *paint : {&m_parts.fill, &m_parts.stroke})
        if (*paint && dynamic_cast<const OrvoPaint_Video *>(paint->get())) paints.push_back(std::static_pointer_cast<const OrvoPaint_Video>(*paint));
    return paints;
}

QString OrvoSurface::description() const { return KesFormat("[OrvoSurface %@]", m_parts.name); }
