#include "Orvo/Pipelines/OrvoRenderer.h"

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Operations/OrvoOperations.h"
#include "Orvo/Pipelines/OrvoRenderer+SurfaceTree.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Entries of surfaces that may not come from the cache go before anything
// is drawn, so that no stale pixels are used or stored under their IDs; the
// players of the tree's video paints count as used, so that a movie keeps
// running while its layer is in the frame, visible or not. A subtree drawn
// whole from the cache without a movie (every card a composition handed
// on) has neither.
void orvoFramePrepareTree(const OrvoSurface &surface, OrvoRenderer &renderer, OrvoContext &context)
{
    if (surface.treeCanDrawFromCache() && !surface.treeHasVideoPaint()) return;
    if (!surface.canDrawFromCache()) renderer.cache()->removeSurface(surface.surfaceID());
    if (surface.treeHasVideoPaint()) {
        for (const OrvoPaint_VideoPtr &paint : surface.allVideoPaints()) {
            if (KesVideoPlayerPtr player = renderer.resourceContext()->videoPlayerForKey(OrvoVideoKey::videoKeyWithVideoPaint(paint)))
                context.usedVideoPlayers().insert(std::move(player));
        }
    }
    for (const OrvoSurfaceArray *children : {&surface.subsurfaces(), &surface.maskSubsurfaces(), &surface.imageSubsurfaces()})
        for (const OrvoSurfacePtr &child : *children) orvoFramePrepareTree(*child, renderer, context);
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

// ---- Drawing a rebuilt root only where it changed

bool orvoFramePathsEqual(const OrvoPathArray &a, const OrvoPathArray &b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (!a[i] || !b[i] || a[i]->elementCount() != b[i]->elementCount()) return false;
        for (std::size_t j = 0; j < a[i]->elementCount(); ++j)
            if (!OrvoPathElementEqual(a[i]->elements()[j], b[i]->elements()[j])) return false;
    }
    return true;
}

bool orvoFrameMatricesEqual(const OrvoMatrix &a, const OrvoMatrix &b) { return std::memcmp(&a, &b, sizeof(OrvoMatrix)) == 0; }

bool orvoFrameColorsEqual(OrvoColor a, OrvoColor b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Everything a root draws of its own, its children aside: equal values draw
// equal pixels. Its content bounds are left to the caller: they follow the
// children too, and count only inside the frame.
bool orvoFrameOwnLookEqual(const OrvoSurface &a, const OrvoSurface &b)
{
    const auto samePaint = [](const OrvoPaintPtr &p, const OrvoPaintPtr &q) { return KesIsEqual(p.get(), q.get()); };
    return KesIsEqual(a.surfaceID().get(), b.surfaceID().get()) && OrvoBoundsEqual(a.bounds(), b.bounds()) && a.mask() == b.mask()
           && orvoFrameMatricesEqual(a.transformToParentSurfaceFromSurface(), b.transformToParentSurfaceFromSurface())
           && orvoFrameMatricesEqual(a.transformToSurfaceFromSubsurfaces(), b.transformToSurfaceFromSubsurfaces()) && a.opacity() == b.opacity()
           && a.blur() == b.blur() && a.blurRadius() == b.blurRadius() && orvoFramePathsEqual(a.fillPaths(), b.fillPaths())
           && samePaint(a.fill(), b.fill()) && a.strokePaths().has_value() == b.strokePaths().has_value()
           && (!a.strokePaths() || orvoFramePathsEqual(*a.strokePaths(), *b.strokePaths())) && samePaint(a.stroke(), b.stroke())
           && a.strokePlacement() == b.strokePlacement() && orvoFrameColorsEqual(a.shadowColor(), b.shadowColor())
           && a.shadowBlurRadius() == b.shadowBlurRadius() && OrvoFloat2Equal(a.shadowOffset(), b.shadowOffset())
           && a.shouldAntialias() == b.shouldAntialias() && a.imageSubsurfaces() == b.imageSubsurfaces()
           && a.maskSubsurfaces() == b.maskSubsurfaces();
}

// The minimum quality asked for is left out: a kept root is always one that
// was drawn in best quality, which any frame may build on.
bool orvoFrameSettingsEqual(const OrvoFrameSettings &a, const OrvoFrameSettings &b)
{
    return a.fillBackground == b.fillBackground && orvoFrameColorsEqual(a.backgroundColor, b.backgroundColor) && a.drawBorders == b.drawBorders
           && orvoFrameMatricesEqual(a.camera, b.camera) && a.antialiasing == b.antialiasing && a.videoQuality == b.videoQuality;
}

// A part of the frame can be drawn on its own when nothing in the tree reads
// pixels beyond it: no layer or background blur anywhere, no shadow of the
// root, and children in the root's plane, drawn in their given order.
bool orvoFrameRootCanBeDrawnInParts(const OrvoSurface &root)
{
    if (root.hasShadow() || root.treeHasBlur()) return false;
    for (const OrvoSurfacePtr &child : root.subsurfaces()) {
        const OrvoMatrix placed = OrvoMatrixMultiply(root.transformToSurfaceFromSubsurfaces(), child->transformToParentSurfaceFromSurface());
        // A transformed point comes back divided by its w: perspective is
        // read from the matrix itself, the plane from the corners.
        if (!OrvoMatrixIsAffineInPlane(placed)) return false;
        for (const OrvoFloat3 corner : {OrvoFloat3Make(0, 0, 0), OrvoFloat3Make(1, 0, 0), OrvoFloat3Make(0, 1, 0)})
            if (OrvoMatrixTransformPoint3D(corner, placed).z != 0) return false;
    }
    return true;
}

// The view pixels of a child of the root placed at M.
OrvoIntegralRect orvoFrameChildRect(const OrvoSurface &root, const OrvoSurface &child, const OrvoMatrix &M, const OrvoContext &context)
{
    const OrvoMatrix placed =
        OrvoMatrixMultiply(OrvoMatrixMultiply(M, root.transformToSurfaceFromSubsurfaces()), child.transformToParentSurfaceFromSurface());
    if (OrvoBoundsIsNull(child.contentBounds())) return OrvoIntegralRectNull();
    return OrvoIntegralRectFromBounds(OrvoBoundsTransform(child.contentBounds(), OrvoMatrixMultiply(context.transformToViewFromModel(), placed)));
}

// Damaged pieces that overlap become one: a child changed in place has the
// same old and new rects, and each piece drawn costs the device its
// operations whatever its size.
void orvoFrameMergeOverlappingRects(std::vector<OrvoIntegralRect> &rects)
{
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (!OrvoIntegralRectIntersects(rects[i], rects[j])) continue;
                rects[i] = OrvoIntegralRectUnion(rects[i], rects[j]);
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                merged = true;
                break;
            }
        }
    }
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

std::optional<std::vector<OrvoIntegralRect>> OrvoRenderer::changedRectsSinceDrawnRoot(const DrawnRoot &drawn, const OrvoSurfacePtr &root,
                                                                                      const OrvoMatrix &placement, OrvoIntegralRect drawRect,
                                                                                      const OrvoFrameSettings &settings, bool resultStartsClear,
                                                                                      const mtl::TexturePtr &resultTexture, const OrvoContext &context) const
{
    // The last frame's pixels are where it left them: in the result's
    // texture, when this frame draws into the same one, or in the buffer.
    if (drawn.keptInResult ? drawn.resultTexture.lock() != resultTexture : !m_drawnRootBuffer) return std::nullopt;
    // The content bounds are compared as far as they are drawn: a child
    // dragged partly off the frame moves them outside it only.
    if (!OrvoIntegralRectEqual(drawn.drawRect, drawRect) || !orvoFrameMatricesEqual(drawn.placement, placement)
        || !orvoFrameSettingsEqual(drawn.settings, settings) || drawn.resultStartsClear != resultStartsClear)
        return std::nullopt;
    std::vector<OrvoIntegralRect> changed;
    if (drawn.surface == root) return changed;
    const OrvoSurface &was = *drawn.surface;
    if (!orvoFrameOwnLookEqual(was, *root) || was.subsurfaces().size() != root->subsurfaces().size()) return std::nullopt;
    // Where the children at one place differ, both the old one's pixels and
    // the new one's are drawn again; elsewhere the same children lie over
    // the same own drawing in the same order.
    for (std::size_t i = 0; i < root->subsurfaces().size(); ++i) {
        const OrvoSurfacePtr &old = was.subsurfaces()[i];
        const OrvoSurfacePtr &now = root->subsurfaces()[i];
        if (old == now) continue;
        for (const OrvoIntegralRect rect : {orvoFrameChildRect(was, *old, placement, context), orvoFrameChildRect(*root, *now, placement, context)}) {
            const OrvoIntegralRect piece = OrvoIntegralRectIntersection(rect, drawRect);
            if (OrvoIntegralRectIsEmpty(piece)) continue;
            changed.push_back(piece);
        }
        constexpr std::size_t mostPieces = 64;
        if (changed.size() > mostPieces) return std::nullopt;
    }
    orvoFrameMergeOverlappingRects(changed);
    std::int64_t area = 0;
    for (const OrvoIntegralRect &piece : changed) area += std::int64_t(OrvoIntegralRectWidth(piece)) * OrvoIntegralRectHeight(piece);
    // Drawing most of it piece by piece costs more than drawing it whole.
    if (area * 2 > std::int64_t(OrvoIntegralRectWidth(drawRect)) * OrvoIntegralRectHeight(drawRect)) return std::nullopt;
    return changed;
}

std::int64_t OrvoRenderer::renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, bool waitUntilCompleted,
                                          const GetResultBuffer &getResultBuffer, const UseResultBuffer &useResultBuffer)
{
    return renderSurfaces(surfaces, settings, waitUntilCompleted, getResultBuffer, useResultBuffer, false, false);
}

std::optional<OrvoIntegralRect> OrvoRenderer::lastFrameChangedRectOfTexture(const mtl::TexturePtr &texture) const
{
    if (!texture || m_lastFrameTexture.lock() != texture) return std::nullopt;
    return m_lastFrameChangedRect;
}

std::int64_t OrvoRenderer::renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, bool waitUntilCompleted,
                                          const GetResultBuffer &getResultBuffer, const UseResultBuffer &useResultBuffer, bool resultStartsClear,
                                          bool resultKeepsItsPixels)
{
    // Only a frame of one root over a known backdrop is kept (what lies under
    // the root's pixels is then the background or nothing), and only when it
    // came out in best quality: the canvas's quick frames during a drag ask
    // for less, and build on the frame before them when they took no
    // shortcut.
    const bool keepsRoot = surfaces.size() == 1 && (settings.fillBackground || resultStartsClear) && orvoFrameRootCanBeDrawnInParts(*surfaces.front());
    // The last frame's root counts only for the frame right after it: a
    // frame that did not draw it may have changed what its ID stands for.
    std::optional<DrawnRoot> drawnRoot = std::exchange(m_drawnRoot, std::nullopt);
    // Pixels left in a texture count only while the caller says nothing
    // else has written it since.
    if (drawnRoot && drawnRoot->keptInResult && !resultKeepsItsPixels) drawnRoot.reset();
    if (keepsRoot && !resultKeepsItsPixels && !m_drawnRootBuffer) {
        // Borrowed outside the pass, as the zero buffers are, and kept until
        // the persistent buffers go back.
        m_drawnRootBuffer = m_bufferLender->borrowColorBufferWithSize(m_size, 1, false, true, shared_from_this());
    }
    m_lastFrameRedrewOnlyChanges = false;
    ++m_frameCount;
    m_lastFrameTexture.reset();
    m_lastFrameChangedRect.reset();
    // A pass the device could not run draws nothing, and neither does a
    // frame without a result buffer: both ask to be drawn again.
    std::int64_t quality = 0;
    m_captureScope.beginScope();
    OrvoContext::useWithRenderer(
        shared_from_this(), settings.camera, settings.antialiasing, settings.minimumQuality, settings.videoQuality, waitUntilCompleted,
        [&](OrvoContext &context) {
            const OrvoIntegralRect totalRect = OrvoIntegralRectMake(0, 0, m_size.width, m_size.height);
            OrvoBuffer_ColorPtr resultBuffer;
            // The backdrop (the background, or the clear a result that does
            // not start clear needs) goes in once, before the first root is
            // drawn, where the kept root's pixels will not cover it anyway;
            // a result that still holds the last frame needs none.
            bool prepared = false;
            const auto prepareResult = [&](std::optional<OrvoIntegralRect> covered) {
                if (prepared || !resultBuffer) return;
                prepared = true;
                const bool fills = settings.fillBackground || resultStartsClear;
                if (!fills) return;
                const OrvoColor backdrop = settings.fillBackground ? settings.backgroundColor : OrvoFloat4Make(0, 0, 0, 0);
                if (!covered) {
                    FILL_RECT(resultBuffer, totalRect, backdrop, context);
                    return;
                }
                for (const OrvoIntegralRect &piece : OrvoIntegralRectSubtract(totalRect, *covered)) FILL_RECT(resultBuffer, piece, backdrop, context);
            };
            bool asked = false;
            const auto ensureResultBuffer = [&] {
                if (asked) return;
                asked = true;
                resultBuffer = getResultBuffer(context);
                if (!resultBuffer) return;
                KES_ASSERT_TEXT(OrvoSizeEqual(resultBuffer->size(), m_size), "OrvoSizeEqual(resultBuffer.size, self.size)",
                                "Drawable has different size than renderer.");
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
                const OrvoIntegralRect drawRect = OrvoIntegralRectIntersection(
                    OrvoIntegralRectFromBounds(OrvoBoundsTransform(surface->contentBounds(), OrvoMatrixMultiply(settings.camera, aligned))), visibleRect);
                const std::optional<std::vector<OrvoIntegralRect>> changed =
                    keepsRoot && drawnRoot ? changedRectsSinceDrawnRoot(*drawnRoot, surface, aligned, drawRect, settings, resultStartsClear,
                                                                        resultBuffer->texture(), context)
                                           : std::nullopt;
                const bool inPlace = changed && drawnRoot->keptInResult;
                if (inPlace) prepared = true;
                prepareResult(changed ? std::optional<OrvoIntegralRect>(drawRect) : std::nullopt);
                if (changed) {
                    // The last frame's pixels (left in the result, or
                    // copied from the buffer), then what changed drawn again
                    // over the backdrop, and kept for the next frame.
                    if (!inPlace) {
                        COPY_RECT(resultBuffer, drawRect, m_drawnRootBuffer, drawRect, context);
                    }
                    context.didUseRectFromCache(drawRect);
                    const OrvoColor backdrop = settings.fillBackground ? settings.backgroundColor : OrvoFloat4Make(0, 0, 0, 0);
                    OrvoIntegralRect rewritten = OrvoIntegralRectNull();
                    for (const OrvoIntegralRect &piece : *changed) {
                        FILL_RECT(resultBuffer, piece, backdrop, context);
                        context.didNotUseRectFromCache(piece);
                        RENDER_SURFACE_CONTENT(resultBuffer, surface, aligned, piece, true, context);
                        rewritten = OrvoIntegralRectUnion(rewritten, piece);
                    }
                    if (!inPlace)
                        for (const OrvoIntegralRect &piece : *changed) COPY_RECT(m_drawnRootBuffer, piece, resultBuffer, piece, context);
                    m_lastFrameRedrewOnlyChanges = true;
                    // Borders are drawn again below over the same pixels
                    // they held, so the pieces are all that changed.
                    if (inPlace) m_lastFrameChangedRect = rewritten;
                    m_drawnRoot = DrawnRoot{surface, aligned, drawRect, settings, resultStartsClear, inPlace, resultBuffer->texture()};
                } else {
                    RENDER_SURFACE(resultBuffer, surface, aligned, visibleRect, true, context);
                    // Kept only when drawn anew: a root the caller lets come
                    // from the cache shows what the cache holds for its ID.
                    if (keepsRoot && !surface->canDrawFromCache()) {
                        if (resultKeepsItsPixels) {
                            m_drawnRoot = DrawnRoot{surface, aligned, drawRect, settings, resultStartsClear, true, resultBuffer->texture()};
                        } else if (m_drawnRootBuffer) {
                            if (!OrvoIntegralRectIsEmpty(drawRect)) COPY_RECT(m_drawnRootBuffer, drawRect, resultBuffer, drawRect, context);
                            m_drawnRoot = DrawnRoot{surface, aligned, drawRect, settings, resultStartsClear, false, {}};
                        }
                    }
                }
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
            prepareResult(std::nullopt);
            if (resultBuffer) m_lastFrameTexture = resultBuffer->texture();
            useResultBuffer(context, resultBuffer);

            for (const KesVideoPlayerPtr &player : m_resourceContext->allVideoPlayers()) {
                if (!context.usedVideoPlayers().contains(player)) player->stopPlayback();
            }
            quality = resultBuffer ? context.resultQuality() : 0;
            m_lastFrameCacheUse = orvoFrameCacheUse(context);
            // A root drawn with a path's stand-in, or with any other shortcut
            // of a quick frame, is not the next frame's base.
            if (context.pathStandInsDrawn() > 0 || quality < 1) m_drawnRoot = std::nullopt;
        });
    m_captureScope.endScope();
    return quality;
}

void OrvoRendererDrawable::presentInContext(OrvoContext &context) { presentWithCommandBuffer(context.commandBuffer()); }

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
                drawable->presentInContext(context);
            else
                KesLog("Drawable is nil in OrvoRenderer");
        },
        false, drawableProvider.drawablesKeepTheirPixels());
}

std::int64_t OrvoRenderer::renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, const mtl::TexturePtr &texture,
                                          bool keepsItsPixels, const ReadChangedRect &readChanges)
{
    // A texture the frame's kernels and copies can write as they write a
    // buffer of the pass is drawn into itself, saving a copy of the whole
    // frame; any other gets a buffer's pixels copied into it. Either is
    // cleared by the frame, which starts it clear.
    const bool drawnInPlace = texture && texture->width() == std::uint32_t(std::max(0, m_size.width))
                              && texture->height() == std::uint32_t(std::max(0, m_size.height)) && texture->pixelFormat() == mtl::PixelFormat::BGRA8Unorm
                              && texture->sampleCount() == 1 && (texture->usage() & mtl::TextureUsageShaderWrite)
                              && (texture->usage() & mtl::TextureUsageShaderRead);
    return renderSurfaces(
        surfaces, settings, true,
        [&](OrvoContext &context) -> OrvoBuffer_ColorPtr {
            return drawnInPlace ? context.colorBufferWithDrawable(texture) : context.borrowDirtyColorBuffer();
        },
        [&](OrvoContext &context, const OrvoBuffer_ColorPtr &buffer) {
            if (drawnInPlace && readChanges)
                if (const std::optional<OrvoIntegralRect> changed = lastFrameChangedRectOfTexture(texture)) readChanges(context, *changed);
            if (!buffer || drawnInPlace) return;
            context.blitAndSynchronizeTargetTexture(texture, buffer->texture());
            context.returnBuffer(buffer);
        },
        true, keepsItsPixels && drawnInPlace);
}
