#include "Orvo/Operations/OrvoBlur.h"
#include "Orvo/Pipelines/OrvoRenderer.h"
#include "foundation/KesDepthVotes.h"
#include "foundation/KesGeometry3D.h"
#include "foundation/KesMath.h"

#include <cmath>

namespace {

KesPoint3D orvoDepthCorner(OrvoFloat2 corner, const OrvoMatrix &m)
{
    const OrvoFloat4 p = OrvoMatrixTransformPoint(corner, m);
    return KesPoint3DMake(p.x, p.y, p.z);
}

} // namespace

// The vote itself is the vector renderer's too (KesDepthVotes.h).
void OrvoRenderer::compareRectangle(OrvoBounds a, const OrvoMatrix &transformA, OrvoBounds b, const OrvoMatrix &transformB,
                                    std::int64_t *votesForLess, std::int64_t *votesForMore)
{
    const KesPoint3D corners[4] = {
        orvoDepthCorner(OrvoFloat2Make(a.min.x, a.min.y), transformA),
        orvoDepthCorner(OrvoFloat2Make(a.min.x, a.max.y), transformA),
        orvoDepthCorner(OrvoFloat2Make(a.max.x, a.min.y), transformA),
        orvoDepthCorner(OrvoFloat2Make(a.max.x, a.max.y), transformA),
    };
    KesDepthVoteOfCorners(corners, orvoDepthCorner(OrvoFloat2Make(b.min.x, b.min.y), transformB),
                          orvoDepthCorner(OrvoFloat2Make(b.min.x, b.max.y), transformB),
                          orvoDepthCorner(OrvoFloat2Make(b.max.x, b.min.y), transformB), votesForLess, votesForMore);
}

OrvoSurfaceArray OrvoRenderer::depthOrderedSurfaces(const OrvoSurfaceArray &surfaces, const OrvoMatrix &transformToSurfaceFromSubsurfaces,
                                                    bool *needsDepthTesting)
{
    *needsDepthTesting = false;
    struct Placed {
        OrvoSurfacePtr surface;
        OrvoMatrix transform;
        std::size_t position;
    };
    std::vector<Placed> placed;
    placed.reserve(surfaces.size());
    // Siblings all placed in the plane z = 0 (no z from x, y or the
    // translation, no perspective) cast no votes at all: every corner and
    // every plane has depth 0, so the order stays as given.
    bool allInThePlane = true;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        const OrvoSurfacePtr &surface = surfaces[i];
        if (!HAS_CONSTANT_DEPTH(surface->transformToParentSurfaceFromSurface())) *needsDepthTesting = true;
        placed.push_back({surface, OrvoMatrixMultiply(transformToSurfaceFromSubsurfaces, surface->transformToParentSurfaceFromSurface()), i});
        const OrvoFloat4 *c = placed.back().transform.columns;
        allInThePlane = allInThePlane && c[0].z == 0 && c[1].z == 0 && c[3].z == 0 && c[0].w == 0 && c[1].w == 0 && c[3].w == 1;
    }
    if (allInThePlane) return surfaces;
    // Whether p is drawn before q: p lies behind q by every vote, or the
    // votes say nothing one way and p came first.
    const auto before = [](const Placed &p, const Placed &q) {
        std::int64_t pBehind = 0;
        std::int64_t qBehind = 0;
        compareRectangle(p.surface->contentBounds(), p.transform, q.surface->contentBounds(), q.transform, &qBehind, &pBehind);
        compareRectangle(q.surface->contentBounds(), q.transform, p.surface->contentBounds(), p.transform, &pBehind, &qBehind);
        if (pBehind > 0 && qBehind == 0) return true;
        if (qBehind > 0 && pBehind == 0) return false;
        return p.position <= q.position;
    };
    // The votes of three surfaces can go round in a circle, which no strict
    // ordering allows (std::sort with such a comparator is undefined). An
    // insertion sort stays defined for any answers: each surface moves back
    // past those it must be drawn before, and stops at the first it need not.
    for (std::size_t i = 1; i < placed.size(); ++i) {
        Placed moving = std::move(placed[i]);
        std::size_t j = i;
        while (j > 0 && !before(placed[j - 1], moving)) {
            placed[j] = std::move(placed[j - 1]);
            --j;
        }
        placed[j] = std::move(moving);
    }
    OrvoSurfaceArray ordered;
    ordered.reserve(placed.size());
    for (Placed &p : placed) ordered.push_back(std::move(p.surface));
    return ordered;
}
