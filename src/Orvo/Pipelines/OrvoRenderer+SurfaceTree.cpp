#include "Orvo/Pipelines/OrvoRenderer+SurfaceTree.h"

#include "Orvo/Operations/OrvoBlur.h"
#include "Orvo/Operations/OrvoCompositing.h"
#include "Orvo/Operations/OrvoRenderPaths.h"
#include "platform/core/KesAssert.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// A scratch buffer of the pass, handed back when the operation that
// borrowed it ends, however it ends.
template <typename Buffer>
class OrvoSurfaceTreeScratch {
public:
    OrvoSurfaceTreeScratch(OrvoContext &context, Buffer buffer) : m_context(context), m_buffer(std::move(buffer)) {}
    ~OrvoSurfaceTreeScratch()
    {
        if (m_buffer) m_context.returnBuffer(m_buffer);
    }
    OrvoSurfaceTreeScratch(const OrvoSurfaceTreeScratch &) = delete;
    OrvoSurfaceTreeScratch &operator=(const OrvoSurfaceTreeScratch &) = delete;

    const Buffer &get() const { return m_buffer; }
    // The buffer, which the caller now returns.
    Buffer release() { return std::exchange(m_buffer, nullptr); }
    explicit operator bool() const { return m_buffer != nullptr; }

private:
    OrvoContext &m_context;
    Buffer m_buffer;
};

using OrvoSurfaceTreeColor = OrvoSurfaceTreeScratch<OrvoBuffer_ColorPtr>;
using OrvoSurfaceTreeDepth = OrvoSurfaceTreeScratch<OrvoBuffer_DepthPtr>;

std::int64_t surfaceTreeAntialiasing(const OrvoSurface &surface, const OrvoContext &context)
{
    return surface.shouldAntialias() ? context.antialiasing() : OrvoAntialiasingNone;
}

// The view pixels of surface-space bounds under M.
OrvoIntegralRect surfaceTreeViewRect(OrvoBounds bounds, const OrvoMatrix &M, const OrvoContext &context)
{
    if (OrvoBoundsIsNull(bounds)) return OrvoIntegralRectNull();
    return OrvoIntegralRectFromBounds(OrvoBoundsTransform(bounds, OrvoMatrixMultiply(context.transformToViewFromModel(), M)));
}

bool surfaceTreeFillIsOpaque(const OrvoSurface &surface) { return surface.fill() && !surface.fill()->isTransparent(); }

// The transform of a child of the parent under M.
OrvoMatrix surfaceTreeChildMatrix(const OrvoMatrix &M, const OrvoMatrix &transformToSurfaceFromSubsurfaces, const OrvoSurface &child)
{
    return OrvoMatrixMultiply(OrvoMatrixMultiply(M, transformToSurfaceFromSubsurfaces), child.transformToParentSurfaceFromSurface());
}

// Whether the shadow's shape is the body as the target holds it: no clip to
// the bounds (which the shadow ignores), no painted clipping surface with
// children (whose shadow leaves them out), no bare shape (which only the
// shadow draws).
bool surfaceTreeShadowIsBody(const OrvoSurface &surface)
{
    const bool painted = surface.fill() || surface.stroke();
    const bool children = !surface.subsurfaces().empty();
    if (surface.mask() & OrvoSurfaceMask_ClipsToBounds) return false;
    if (!painted && !children) return false;
    return !(painted && children && (surface.mask() & OrvoSurfaceMask_ClipsToFillPaths));
}

bool surfaceTreeIsOpaqueColor(const OrvoPaintPtr &paint)
{
    const auto color = std::dynamic_pointer_cast<const OrvoPaint_Color>(paint);
    return color && color->color().w == 1.0f;
}

// Whether the shadow's shape has the alpha of the white clipping shape the
// children are drawn through: a clipping surface with children whose fill
// (and stroke, if any) are opaque colours, not clipped to its bounds, with
// a stroke (without one the opaque fill in the target is the clip, and no
// shape is drawn) and no image children (the shadow draws them, the shape
// does not).
bool surfaceTreeShadowIsClipShape(const OrvoSurface &surface)
{
    if ((surface.mask() & OrvoSurfaceMask_ClipsToBounds) || !surface.imageSubsurfaces().empty()) return false;
    if (!(surface.mask() & OrvoSurfaceMask_ClipsToFillPaths) || surface.subsurfaces().empty()) return false;
    return surfaceTreeIsOpaqueColor(surface.fill()) && surface.stroke() && surfaceTreeIsOpaqueColor(surface.stroke());
}

// Whether all the body draws lies in pixels wholly inside the surface's
// bounds under M (a transform that keeps the axes), where the white clip of
// the bounds covers every pixel fully, so that clipping changes nothing.
bool surfaceTreeBodyInsideBounds(const OrvoSurface &surface, const OrvoMatrix &M, const OrvoContext &context)
{
    const OrvoBounds b = surface.bounds();
    const std::optional<OrvoBounds> image = OrvoMatrixAxisAlignedImage(OrvoMatrixMultiply(context.transformToViewFromModel(), M), b);
    if (!image) return false;
    const float x0 = std::ceil(image->min.x), x1 = std::floor(image->max.x);
    const float y0 = std::ceil(image->min.y), y1 = std::floor(image->max.y);
    if (!(x0 < x1 && y0 < y1) || std::abs(x0) > 1e7f || std::abs(x1) > 1e7f || std::abs(y0) > 1e7f || std::abs(y1) > 1e7f) return false;
    const OrvoIntegralRect inside = OrvoIntegralRectMake(std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1));
    const OrvoBounds body = surface.contentBoundsWithBounds(b, surface.mask() & ~std::uint64_t(OrvoSurfaceMask_ClipsToBounds),
                                                            surface.transformToSurfaceFromSubsurfaces(), true);
    if (OrvoBoundsIsNull(body)) return false;
    return OrvoIntegralRectContains(inside, surfaceTreeViewRect(body, M, context));
}

// The bounds of the fill and stroke paths.
OrvoBounds surfaceTreePathBounds(const OrvoSurface &surface)
{
    OrvoBounds bounds = OrvoBoundsNull();
    for (const OrvoPathPtr &path : surface.fillPaths()) bounds = OrvoBoundsUnion(bounds, path->bounds());
    if (surface.strokePaths())
        for (const OrvoPathPtr &path : *surface.strokePaths()) bounds = OrvoBoundsUnion(bounds, path->bounds());
    return bounds;
}

// The whole-pixel shift (in the rect's minimum corner) of a surface's shadow
// when its shape is a drawing at M moved by it: all of the drawing (within
// the surface-space bounds given) inside R with a pixel to spare, and the
// offset a whole number of view pixels under a transform without
// perspective. Nothing otherwise.
std::optional<OrvoIntegralRect> surfaceTreeShadowShift(OrvoBounds drawnBounds, const OrvoSurface &surface, const OrvoMatrix &M,
                                                       OrvoIntegralRect requestedRect, const OrvoContext &context)
{
    if (OrvoBoundsIsNull(drawnBounds)) return std::nullopt;
    if (!OrvoIntegralRectContains(requestedRect, OrvoIntegralRectExpand(surfaceTreeViewRect(drawnBounds, M, context), 1))) return std::nullopt;
    const OrvoMatrix V = OrvoMatrixMultiply(context.transformToViewFromModel(), M);
    if (!OrvoMatrixIsAffineInPlane(V)) return std::nullopt;
    const OrvoFloat4 from = OrvoMatrixTransformPoint3D(OrvoFloat3Make(0, 0, 0), V);
    const OrvoFloat4 to = OrvoMatrixTransformPoint3D(OrvoFloat3Make(surface.shadowOffset().x, surface.shadowOffset().y, 0), V);
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float rx = std::round(dx), ry = std::round(dy);
    constexpr float kTolerance = 1.0f / 1024.0f;
    if (!(std::abs(dx - rx) <= kTolerance && std::abs(dy - ry) <= kTolerance) || std::abs(rx) > 1e6f || std::abs(ry) > 1e6f) return std::nullopt;
    return OrvoIntegralRectMake(std::int32_t(rx), std::int32_t(ry), std::int32_t(rx), std::int32_t(ry));
}

} // namespace

std::int32_t OrvoSurfaceTreeBlurReach(float radius, const OrvoContext &context)
{
    // Every buffer of the pass spans the renderer's size from the origin, so
    // a reach past its width plus height adds no pixel; a stored radius may
    // be far beyond the int range (or, times the zoom, not a number).
    const OrvoSize size = context.renderer()->size();
    const double reach = OrvoBlurExtent(OrvoMatrixGetScale(context.transformToViewFromModel()) * radius);
    if (!(reach > 0)) return 0;
    return std::int32_t(std::min(reach, double(size.width) + double(size.height)));
}

void RENDER_SURFACE(const OrvoBuffer_ColorPtr &target, const OrvoSurfacePtr &surface, const OrvoMatrix &M, OrvoIntegralRect requestedRect,
                    bool store, OrvoContext &context)
{
    const OrvoIntegralRect contentRect = surfaceTreeViewRect(surface->contentBounds(), M, context);
    const OrvoIntegralRect drawRect = OrvoIntegralRectIntersection(contentRect, requestedRect);
    const OrvoCachePtr &cache = context.renderer()->cache();

    // The pieces around a stored part can be drawn on their own only where
    // blurs do not reach into them from outside R.
    const auto piecesCanBeDrawnAlone = [&] {
        return OrvoBoundsEqual(surface->contentBoundsWithoutBlurs(), surface->contentBounds())
               || OrvoIntegralRectContains(requestedRect, surfaceTreeViewRect(surface->contentBoundsWithoutBlurs(), M, context));
    };
    bool drawAnew = true;
    if (surface->canDrawFromCache()) {
        OrvoIntegralRect available = OrvoIntegralRectNull(), read = OrvoIntegralRectNull();
        OrvoBuffer_ColorPtr cacheBuffer;
        switch (cache->getSurface(*surface, contentRect, drawRect, &available, &read, &cacheBuffer)) {
        case OrvoCacheLookup_Hit:
            KES_ASSERT_TEXT(OrvoIntegralRectWidth(drawRect) == OrvoIntegralRectWidth(read),
                            "OrvoIntegralRectWidth(requestedBounds) == OrvoIntegralRectWidth(cacheReadBounds)");
            KES_ASSERT_TEXT(OrvoIntegralRectHeight(drawRect) == OrvoIntegralRectHeight(read),
                            "OrvoIntegralRectHeight(requestedBounds) == OrvoIntegralRectHeight(cacheReadBounds)");
            COPY_RECT(target, drawRect, cacheBuffer, read, context);
            context.didUseRectFromCache(drawRect);
            return;
        case OrvoCacheLookup_PartialHit:
            if (piecesCanBeDrawnAlone()) {
                KES_ASSERT_TEXT(!OrvoIntegralRectIsEmpty(available), "!OrvoIntegralRectIsEmpty(availableBounds)");
                KES_ASSERT_TEXT(OrvoIntegralRectWidth(available) == OrvoIntegralRectWidth(read) && OrvoIntegralRectHeight(available) == OrvoIntegralRectHeight(read),
                                "OrvoIntegralRectWidth(availableBounds) == OrvoIntegralRectWidth(cacheReadBounds) && "
                                "OrvoIntegralRectHeight(availableBounds) == OrvoIntegralRectHeight(cacheReadBounds)");
                COPY_RECT(target, available, cacheBuffer, read, context);
                context.didUseRectFromCache(available);
                for (const OrvoIntegralRect &piece : OrvoIntegralRectSubtract(drawRect, available)) {
                    context.didNotUseRectFromCache(piece);
                    RENDER_SURFACE_CONTENT(target, surface, M, piece, false, context);
                }
                drawAnew = false;
            }
            break;
        case OrvoCacheLookup_ScaledPartialHit:
        case OrvoCacheLookup_ScaledHit:
            // A rendering of another zoom, good enough for a pass that may
            // lower its quality.
            if (context.minimumQuality() <= 0) {
                // What the entry does not hold (the rest of a surface that
                // was only partly visible at the other zoom) is drawn in the
                // same pass: coarse is acceptable, missing is not.
                const std::vector<OrvoIntegralRect> pieces =
                    OrvoIntegralRectIsEmpty(drawRect) ? std::vector<OrvoIntegralRect>{} : OrvoIntegralRectSubtract(drawRect, available);
                if (!pieces.empty() && !piecesCanBeDrawnAlone()) break;
                if (!OrvoIntegralRectIsEmpty(available)) {
                    COPY_STRETCH_RECT(target, available, cacheBuffer, read, context);
                    context.didUseRectFromCache(available);
                }
                context.didUseCacheAtWrongResolution();
                for (const OrvoIntegralRect &piece : pieces) {
                    context.didNotUseRectFromCache(piece);
                    RENDER_SURFACE_CONTENT(target, surface, M, piece, false, context);
                }
                // An entry of another zoom is never stored over.
                return;
            }
            break;
        default:
            break;
        }
    }
    const std::uint64_t standIns = context.pathStandInsDrawn();
    if (drawAnew) {
        context.didNotUseRectFromCache(drawRect);
        RENDER_SURFACE_CONTENT(target, surface, M, requestedRect, store, context);
    }
    // Nothing drawn inside R leaves nothing worth storing, and a path's
    // stand-in nothing worth keeping.
    if (store && surface->canDrawFromCache() && !OrvoIntegralRectIsEmpty(drawRect) && context.pathStandInsDrawn() == standIns)
        cache->addSurface(*surface, contentRect, drawRect, target, context);
}

void RENDER_SURFACE_CONTENT(const OrvoBuffer_ColorPtr &target, const OrvoSurfacePtr &surface, const OrvoMatrix &M, OrvoIntegralRect requestedRect,
                            bool store, OrvoContext &context)
{
    if (OrvoIntegralRectIsEmpty(requestedRect)) return;
    const bool targetStartsClear = OrvoIntegralRectIsEmpty(target->usedRect());
    // A painted clipping surface's shadow is its fill and stroke, which in
    // opaque colours have the alpha of the clipping shape its children are
    // drawn through: that shape is kept for the shadow.
    const bool shadowFromClipShape = surface->hasShadow() && surfaceTreeShadowIsClipShape(*surface);
    OrvoBuffer_ColorPtr clipShape;
    if (surface->mask() & OrvoSurfaceMask_ClipsToBounds) {
        // Null bounds clip everything away.
        if (!OrvoBoundsIsNull(surface->bounds()) && targetStartsClear && surfaceTreeBodyInsideBounds(*surface, M, context)) {
            // The clip lets all of it through unchanged.
            RENDER_SURFACE_BODY(target, surface, M, requestedRect, false, store, context);
        } else if (!OrvoBoundsIsNull(surface->bounds())) {
            const OrvoSurfaceTreeColor clip(context, context.borrowDirtyColorBuffer());
            const OrvoSurfaceTreeColor body(context, context.borrowColorBuffer());
            if (clip && body) {
                RENDER_PATHS(clip.get(), {OrvoPath::pathFromRect(OrvoBoundsToCGRect(surface->bounds()))}, OrvoPaint_Color::white(), M, requestedRect,
                             surfaceTreeAntialiasing(*surface, context), context);
                RENDER_SURFACE_BODY(body.get(), surface, M, OrvoIntegralRectIntersection(clip.get()->usedRect(), requestedRect), false, store, context);
                BLEND_AND_MASK(target, clip.get(), body.get(), context);
            }
        }
    } else {
        RENDER_SURFACE_BODY(target, surface, M, requestedRect, false, store, context, shadowFromClipShape ? &clipShape : nullptr);
    }
    const OrvoSurfaceTreeColor keptShape(context, clipShape);

    if (surface->hasShadow()) {
        const OrvoMatrix shadowMatrix = OrvoMatrixTranslate(M, surface->shadowOffset().x, surface->shadowOffset().y, 0);
        const OrvoSurfaceTreeColor shape(context, context.borrowColorBuffer());
        if (shape) {
            const OrvoIntegralRect shadowRect = OrvoIntegralRectIntersection(
                shape.get()->totalRect(), OrvoIntegralRectExpand(requestedRect, OrvoSurfaceTreeBlurReach(surface->shadowBlurRadius(), context)));
            // The body the target holds alone (or the clipping shape kept),
            // moved by whole pixels, is the shape drawing it again at the
            // offset would give.
            const OrvoBuffer_ColorPtr &drawnShape = keptShape ? keptShape.get() : target;
            std::optional<OrvoIntegralRect> shift;
            if (keptShape)
                shift = surfaceTreeShadowShift(surfaceTreePathBounds(*surface), *surface, M, requestedRect, context);
            else if (targetStartsClear && surfaceTreeShadowIsBody(*surface))
                shift = surfaceTreeShadowShift(surface->contentBounds(), *surface, M, requestedRect, context);
            if (shift) {
                const OrvoIntegralRect body = OrvoIntegralRectIntersection(drawnShape->usedRect(), requestedRect);
                const OrvoIntegralRect moved = OrvoIntegralRectIntersection(
                    OrvoIntegralRectMake(body.minX + shift->minX, body.minY + shift->minY, body.maxX + shift->minX, body.maxY + shift->minY),
                    shadowRect);
                if (!OrvoIntegralRectIsEmpty(moved))
                    COPY_RECT(shape.get(), moved,
                              drawnShape, OrvoIntegralRectMake(moved.minX - shift->minX, moved.minY - shift->minY, moved.maxX - shift->minX, moved.maxY - shift->minY),
                              context);
            } else {
                RENDER_SURFACE_BODY(shape.get(), surface, shadowMatrix, shadowRect, true, store, context);
            }
            RENDER_SHADOW(target, shape.get(), surface->shadowColor(), surface->shadowBlurRadius(), M, requestedRect, context);
        }
    }

    if (surface->blur() == OrvoSurfaceBlur_Layer) RENDER_BLUR(target, target, surface->blurRadius(), M, requestedRect, context);
}

void RENDER_SURFACE_BODY(const OrvoBuffer_ColorPtr &target, const OrvoSurfacePtr &surface, const OrvoMatrix &M, OrvoIntegralRect requestedRect,
                         bool shadowMode, bool store, OrvoContext &context, OrvoBuffer_ColorPtr *clipShape)
{
    if (OrvoIntegralRectIsEmpty(requestedRect)) return;
    const std::size_t subsurfaceCount = surface->subsurfaces().size();
    const std::size_t maskCount = surface->maskSubsurfaces().size();
    const bool painted = surface->fill() || surface->stroke();
    if (!painted && subsurfaceCount == 0 && !shadowMode) return;

    RENDER_FILL_AND_STROKE(target, surface, M, requestedRect, shadowMode && subsurfaceCount == 0, context);
    if (!surface->imageSubsurfaces().empty())
        RENDER_SUBSURFACES(target, surface->imageSubsurfaces(), nullptr, false, requestedRect, M, surface->transformToSurfaceFromSubsurfaces(), store,
                           context);
    if (subsurfaceCount == 0) return;
    const bool clips = surface->mask() & OrvoSurfaceMask_ClipsToFillPaths;
    // The shadow of a painted clipping surface is its own shape.
    if (clips && shadowMode && painted) return;

    const std::int64_t antialiasing = surfaceTreeAntialiasing(*surface, context);
    bool maskByTarget = false;
    std::optional<OrvoSurfaceTreeColor> shape;
    if (clips) {
        if (!shadowMode && surfaceTreeFillIsOpaque(*surface) && !surface->stroke()) {
            // The opaque fill already in the target is the shape.
            maskByTarget = true;
        } else {
            shape.emplace(context, context.borrowColorBuffer());
            if (*shape) {
                RENDER_PATHS(shape->get(), surface->fillPaths(), OrvoPaint_Color::white(), M, requestedRect, antialiasing, context);
                if (surface->stroke()) {
                    const OrvoSurfaceTreeColor stroke(context, context.borrowColorBuffer());
                    if (stroke) {
                        RENDER_PATHS(stroke.get(), *surface->strokePaths(), OrvoPaint_Color::white(), M, requestedRect, antialiasing, context);
                        BLEND_STROKE(shape->get(), shape->get(), stroke.get(), surface->strokePlacement(), context);
                    }
                }
            }
        }
    }
    const OrvoBuffer_ColorPtr shapeBuffer = shape ? shape->get() : nullptr;
    // A clipping surface whose shape could not be drawn shows no children
    // rather than unclipped ones.
    if (shape && !shapeBuffer) return;

    std::optional<OrvoSurfaceTreeColor> masks;
    if (maskCount > 0) {
        masks.emplace(context, context.borrowColorBuffer());
        if (!*masks) return;
        RENDER_SUBSURFACES(masks->get(), surface->maskSubsurfaces(), shapeBuffer, false, requestedRect, M, surface->transformToSurfaceFromSubsurfaces(),
                           store, context);
    }
    RENDER_SUBSURFACES(target, surface->subsurfaces(), masks ? masks->get() : shapeBuffer, maskByTarget, requestedRect, M,
                       surface->transformToSurfaceFromSubsurfaces(), store, context);
    if (clipShape && shape && shapeBuffer) {
        // The caller returns it.
        *clipShape = shape->release();
    }
}

void RENDER_FILL_AND_STROKE(const OrvoBuffer_ColorPtr &target, const OrvoSurfacePtr &surface, const OrvoMatrix &M, OrvoIntegralRect requestedRect,
                            bool bareShape, OrvoContext &context)
{
    const std::int64_t antialiasing = surfaceTreeAntialiasing(*surface, context);
    const OrvoPaintPtr &fill = surface->fill();
    const OrvoPaintPtr &stroke = surface->stroke();
    // An opaque fill in the target masks an inside or outside stroke itself.
    const bool needsFillMask = !surfaceTreeFillIsOpaque(*surface) && stroke && surface->strokePlacement() != 0;

    if (fill) RENDER_PATHS(target, surface->fillPaths(), fill, M, requestedRect, antialiasing, context);
    std::optional<OrvoSurfaceTreeColor> fillMask;
    if (needsFillMask) {
        fillMask.emplace(context, context.borrowDirtyColorBuffer());
        if (*fillMask) RENDER_PATHS(fillMask->get(), surface->fillPaths(), OrvoPaint_Color::white(), M, requestedRect, antialiasing, context);
    }
    if (!fill && !stroke && bareShape) RENDER_PATHS(target, surface->fillPaths(), OrvoPaint_Color::white(), M, requestedRect, antialiasing, context);
    if (stroke) {
        const OrvoSurfaceTreeColor strokeBuffer(context, context.borrowDirtyColorBuffer());
        if (!strokeBuffer || (fillMask && !*fillMask)) return;
        RENDER_PATHS(strokeBuffer.get(), *surface->strokePaths(), stroke, M, requestedRect, antialiasing, context);
        BLEND_STROKE(target, fillMask ? fillMask->get() : target, strokeBuffer.get(), surface->strokePlacement(), context);
    }
}

void BLEND_STROKE(const OrvoBuffer_ColorPtr &target, const OrvoBuffer_ColorPtr &mask, const OrvoBuffer_ColorPtr &stroke, std::int64_t placement,
                  OrvoContext &context)
{
    switch (placement) {
    case 0:
        BLEND(target, stroke, stroke->usedRect(), context);
        break;
    case 1:
        BLEND_AND_MASK(target, mask, stroke, context);
        break;
    case 2:
        BLEND_AND_UNMASK(target, mask, stroke, context);
        break;
    default:
        break;
    }
}

void RENDER_SUBSURFACES(const OrvoBuffer_ColorPtr &target, const OrvoSurfaceArray &surfaces, const OrvoBuffer_ColorPtr &mask, bool maskByTarget,
                        OrvoIntegralRect requestedRect, const OrvoMatrix &M, const OrvoMatrix &transformToSurfaceFromSubsurfaces, bool store,
                        OrvoContext &context)
{
    bool needsDepthTesting = false;
    const OrvoSurfaceArray ordered = OrvoRenderer::depthOrderedSurfaces(surfaces, transformToSurfaceFromSubsurfaces, &needsDepthTesting);
    const OrvoIntegralRect clipRect = mask ? OrvoIntegralRectIntersection(mask->usedRect(), requestedRect) : requestedRect;
    bool anyBackgroundBlur = false;
    for (const OrvoSurfacePtr &surface : ordered) anyBackgroundBlur = anyBackgroundBlur || surface->blur() == OrvoSurfaceBlur_Background;

    // Siblings go straight into the target unless something has to act on
    // all of them together.
    const bool accumulates = needsDepthTesting || maskByTarget || mask || anyBackgroundBlur;
    std::optional<OrvoSurfaceTreeColor> accumulation;
    std::optional<OrvoSurfaceTreeDepth> depth;
    if (accumulates) {
        accumulation.emplace(context, context.borrowColorBuffer());
        if (!*accumulation) return;
    }
    if (needsDepthTesting) {
        depth.emplace(context, context.borrowDepthBuffer());
        if (!*depth) return;
    }
    const OrvoBuffer_ColorPtr &destination = accumulation ? accumulation->get() : target;

    context.beginSiblings();
    for (const OrvoSurfacePtr &surface : ordered) {
        const OrvoMatrix surfaceMatrix = surfaceTreeChildMatrix(M, transformToSurfaceFromSubsurfaces, *surface);
        if (OrvoBoundsIsNull(surface->contentBounds())) continue;
        if (!OrvoIntegralRectIntersects(surfaceTreeViewRect(surface->contentBounds(), surfaceMatrix, context), clipRect)) continue;
        context.nextSibling();
        const OrvoSurfaceTreeColor rendered(context, context.borrowColorBuffer());
        if (!rendered) continue;
        RENDER_SURFACE(rendered.get(), surface, surfaceMatrix, clipRect, store, context);
        if (surface->blur() == OrvoSurfaceBlur_Background) {
            // What the earlier siblings drew, blurred, seen through this one.
            const OrvoIntegralRect backdropRect =
                OrvoIntegralRectExpand(rendered.get()->usedRect(), OrvoSurfaceTreeBlurReach(surface->blurRadius(), context));
            const OrvoSurfaceTreeColor backdrop(context, context.borrowColorBuffer());
            if (!backdrop) continue;
            COPY_RECT(backdrop.get(), backdropRect, destination, backdropRect, context);
            // Only what shows through the surface is blurred, not all of R.
            RENDER_BLUR(backdrop.get(), backdrop.get(), surface->blurRadius(), surfaceMatrix,
                        OrvoIntegralRectIntersection(rendered.get()->usedRect(), requestedRect), context);
            if (needsDepthTesting)
                SURFACE_MASK_BLEND(destination, depth->get(), backdrop.get(), rendered.get(), surface, surfaceMatrix, context);
            else
                MASK_BLEND(destination, backdrop.get(), rendered.get(), surface, context);
        } else if (needsDepthTesting) {
            SURFACE_BLEND(destination, depth->get(), rendered.get(), surface, surfaceMatrix, context);
        } else {
            BLEND_WITH_OPACITY(destination, rendered.get(), surface->opacity(), rendered.get()->usedRect(), context);
        }
    }
    context.endSiblings();

    if (accumulation) {
        if (mask)
            BLEND_CONTENT_WITH_MASK(target, accumulation->get(), mask, maskByTarget, context);
        else
            BLEND_CONTENT(target, accumulation->get(), maskByTarget, context);
    }
}
