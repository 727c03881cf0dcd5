#include "Orvo/Pipelines/OrvoRenderer.h"

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Operations/OrvoOperations.h"
#include "Orvo/Pipelines/OrvoRenderer+SurfaceTree.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"

#include <cmath>

namespace {

// Entries of surfaces that may not come from the cache go before anything
// is drawn, so that no stale pixels are used or stored under their IDs; the
// players of the tree's video paints count as used, so that a movie keeps
// running while its layer is in the frame, visible or not.
void orvoFramePrepareTree(const OrvoSurface &root, OrvoRenderer &renderer, OrvoContext &context)
{
    root.transitiveApplyBlock([&](const OrvoSurface &surface) {
        if (!surface.canDrawFromCache()) renderer.cache()->removeSurface(surface.surfaceID());
        for (const OrvoPaint_VideoPtr &paint : surface.allVideoPaints()) {
            if (KesVideoPlayerPtr player = renderer.resourceContext()->videoPlayerForKey(OrvoVideoKey::videoKeyWithVideoPaint(paint)))
                context.usedVideoPlayers().insert(std::move(player));
        }
    });
}

// The root's transform moved by less than a pixel, so that its view-space
// minimum corner falls on a whole pixel (within the tolerance: a corner at
// 9.9999995 goes to 10, not to 9). The offsets are in view pixels, brought
// back to model units by the camera's scale along x.
OrvoMatrix orvoFrameAlignedTransform(const OrvoSurface &surface, const OrvoMatrix &camera)
{
    const OrvoMatrix &transform = surface.transformToParentSurfaceFromSurface();
    const float scale = OrvoMatrixGetScale(camera);
    if (!(scale != 0 && std::isfinite(scale))) return transform;
    const OrvoBounds view = OrvoBoundsTransform(surface.bounds(), OrvoMatrixMultiply(camera, transform));
    const float fx = OrvoTolerantFraction(view.min.x), fy = OrvoTolerantFraction(view.min.y);
    if (!std::isfinite(fx) || !std::isfinite(fy)) return transform;
    return OrvoMatrixTranslate(transform, -fx / scale, -fy / scale, 0);
}

OrvoFrameCacheUse orvoFrameCacheUse(const OrvoContext &context)
{
    const auto pixels = [](const std::vector<OrvoIntegralRect> &rects) {
        std::int64_t sum = 0;
        for (const OrvoIntegralRect &rect : rects)
            if (!OrvoIntegralRectIsEmpty(rect)) sum += std::int64_t(OrvoIntegralRectWidth(rect)) * OrvoIntegralRectHeight(rect);
        return sum;
    };
    return {.rectsUsed = std::int64_t(context.rectsUsedFromCache().size()),
            .pixelsUsed = pixels(context.rectsUsedFromCache()),
            .rectsNotUsed = std::int64_t(context.rectsNotUsedFromCache().size()),
            .pixelsNotUsed = pixels(context.rectsNotUsedFromCache())};
}

} // namespace

std::int64_t OrvoRenderer::renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, bool waitUntilCompleted,
                                          const GetResultBuffer &getResultBuffer, const UseResultBuffer &useResultBuffer)
{
    // A pass the device could not run draws nothing, and neither does a
    // frame without a result buffer: both ask to be drawn again.
    std::int64_t quality = 0;
    m_captureScope.beginScope();
    OrvoContext::useWithRenderer(
        shared_from_this(), settings.camera, settings.antialiasing, settings.minimumQuality, settings.videoQuality, waitUntilCompleted,
        [&](OrvoContext &context) {
            const OrvoIntegralRect totalRect = OrvoIntegralRectMake(0, 0, m_size.width, m_size.height);
            OrvoBuffer_ColorPtr resultBuffer;
            bool asked = false;
            const auto ensureResultBuffer = [&] {
                if (asked) return;
                asked = true;
                resultBuffer = getResultBuffer(context);
                if (!resultBuffer) return;
                KES_ASSERT_TEXT(OrvoSizeEqual(resultBuffer->size(), m_size), "OrvoSizeEqual(resultBuffer.size, self.size)",
                                "Drawable has different size than renderer.");
                if (settings.fillBackground) FILL_RECT(resultBuffer, resultBuffer->totalRect(), settings.backgroundColor, context);
            };

            for (const OrvoSurfacePtr &surface : surfaces) {
                orvoFramePrepareTree(*surface, *this, context);
                if (OrvoBoundsIsNull(surface->bounds())) continue;
                const OrvoMatrix aligned = orvoFrameAlignedTransform(*surface, settings.camera);
                const OrvoIntegralRect visibleRect = OrvoIntegralRectIntersection(
                    OrvoIntegralRectFromBounds(OrvoBoundsTransform(surface->bounds(), OrvoMatrixMultiply(settings.camera, aligned))), totalRect);
                // A rect without area has nothing to draw, and a border around it would lie outside it.
                if (OrvoIntegralRectIsEmpty(visibleRect)) continue;
                ensureResultBuffer();
                if (!resultBuffer) continue;
                KES_ASSERT_TEXT(OrvoIntegralRectEqual(totalRect, resultBuffer->totalRect()), "OrvoIntegralRectEqual(totalRect, resultBuffer.totalRect)");
                RENDER_SURFACE(resultBuffer, surface, aligned, visibleRect, true, context);
                if (settings.drawBorders) {
                    const auto [x0, y0, x1, y1] = visibleRect;
                    const OrvoColor black = OrvoFloat4Make(0, 0, 0, 1);
                    for (const OrvoIntegralRect edge : {OrvoIntegralRectMake(x0, y0, x0 + 1, y1), OrvoIntegralRectMake(x1 - 1, y0, x1, y1),
                                                        OrvoIntegralRectMake(x0, y0, x1, y0 + 1), OrvoIntegralRectMake(x0, y1 - 1, x1, y1)})
                        FILL_RECT(resultBuffer, edge, black, context);
                }
            }
            // A frame in which nothing was visible still shows the background.
            ensureResultBuffer();
            useResultBuffer(context, resultBuffer);

            for (const KesVideoPlayerPtr &player : m_resourceContext->allVideoPlayers()) {
                if (!context.usedVideoPlayers().contains(player)) player->stopPlayback();
            }
            quality = resultBuffer ? context.resultQuality() : 0;
            m_lastFrameCacheUse = orvoFrameCacheUse(context);
        });
    m_captureScope.endScope();
    return quality;
}

std::int64_t OrvoRenderer::renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings,
                                          OrvoRendererDrawableProvider &drawableProvider)
{
    OrvoRendererDrawablePtr drawable;
    return renderSurfaces(
        surfaces, settings, false,
        [&](OrvoContext &context) -> OrvoBuffer_ColorPtr {
            drawable = drawableProvider.nextDrawable();
            // A frame without a drawable is skipped rather than encoded into nothing.
            return drawable ? context.colorBufferWithDrawable(drawable->texture()) : nullptr;
        },
        [&](OrvoContext &context, const OrvoBuffer_ColorPtr &) {
            if (drawable)
                drawable->presentWithCommandBuffer(context.commandBuffer());
            else
                KesLog("Drawable is nil in OrvoRenderer");
        });
}

std::int64_t OrvoRenderer::renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, const mtl::TexturePtr &texture)
{
    return renderSurfaces(
        surfaces, settings, true,
        [](OrvoContext &context) -> OrvoBuffer_ColorPtr {
            OrvoBuffer_ColorPtr buffer = context.borrowDirtyColorBuffer();
            if (buffer) FILL_RECT(buffer, buffer->totalRect(), OrvoFloat4Make(0, 0, 0, 0), context);
            return buffer;
        },
        [&](OrvoContext &context, const OrvoBuffer_ColorPtr &buffer) {
            if (!buffer) return;
            context.blitAndSynchronizeTargetTexture(texture, buffer->texture());
            context.returnBuffer(buffer);
        });
}
