#include "Orvo/Device/OrvoRasterizer.h"

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Device/OrvoDevice.h"
#include "Orvo/Device/OrvoUtilities+Textures.h"
#include "model/KesModelContextRoles.h"
#include "model/KesScene.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"
#include "platform/core/KesLog.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr std::int32_t kOrvoRasterizerMaximumSide = 2048;
// The most pixels of a picture read back into memory (256 MB): a scene a
// billion units wide would ask for exabytes.
constexpr std::int64_t kOrvoRasterizerLargestPicture = std::int64_t(1) << 26;

// The first tile origin at or after `origin`, stepping by `step`, whose tile
// reaches past 0: tiles entirely before the picture are skipped, however far
// before it the extent starts.
double orvoRasterizerFirstTile(double origin, double step)
{
    if (!(origin < -step)) return origin;
    return origin + std::floor(-origin / step) * step;
}

// Each side rounded up, at least one pixel, within what a texture can be.
OrvoSize orvoRasterizerPixelSize(double width, double height)
{
    const auto side = [](double v) {
        const double up = std::ceil(std::max(v, 1.0));
        return std::int32_t(std::isfinite(up) ? std::min(up, double(std::numeric_limits<std::int32_t>::max())) : 1.0);
    };
    return OrvoSizeMake(side(width), side(height));
}

// Copies the part of a tile that lies in the picture: tile pixel (i, j) goes
// to picture pixel (x + i, y + j), rows counted from the top; both BGRA.
void orvoRasterizerPlaceTile(QByteArray &picture, OrvoSize pictureSize, const QByteArray &tile, OrvoSize tileSize, std::int64_t x, std::int64_t y)
{
    const std::int64_t left = std::max<std::int64_t>(x, 0), right = std::min<std::int64_t>(x + tileSize.width, pictureSize.width);
    const std::int64_t top = std::max<std::int64_t>(y, 0), bottom = std::min<std::int64_t>(y + tileSize.height, pictureSize.height);
    if (left >= right || top >= bottom) return;
    for (std::int64_t row = top; row < bottom; ++row) {
        const char *from = tile.constData() + ((row - y) * tileSize.width + (left - x)) * 4;
        char *to = picture.data() + (row * pictureSize.width + left) * 4;
        std::memcpy(to, from, std::size_t(right - left) * 4);
    }
}

// Rows of a rect read back as red, green, blue, alpha into the picture's
// blue, green, red, alpha, both with the picture's row length.
void orvoRasterizerCopyRect(char *picture, const std::uint8_t *readback, std::size_t rowBytes, OrvoIntegralRect rect)
{
    const std::size_t pixels = std::size_t(OrvoIntegralRectWidth(rect));
    for (std::int32_t y = rect.minY; y < rect.maxY; ++y) {
        const std::size_t at = std::size_t(y) * rowBytes + std::size_t(rect.minX) * 4;
        for (std::size_t i = 0; i < pixels; ++i) {
            std::uint32_t p;
            std::memcpy(&p, readback + at + 4 * i, 4);
            p = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
            std::memcpy(picture + at + 4 * i, &p, 4);
        }
    }
}

} // namespace

std::shared_ptr<OrvoRasterizer> OrvoRasterizer::rasterizerForSceneSize(KesSize2D sceneSize, double scale)
{
    KES_ASSERT(scale != 0, "scale != 0");
    const mtl::DevicePtr device = OrvoDevice::device();
    if (!device) return nullptr;
    OrvoRendererPtr renderer = OrvoRenderer::rendererWithDevice(device, textureSizeForSceneSize(sceneSize, scale));
    return std::make_shared<OrvoRasterizer>(std::move(renderer), sceneSize, scale);
}

OrvoSize OrvoRasterizer::textureSizeForSceneSize(KesSize2D sceneSize, double scale)
{
    // A side below one pixel still gets one, as the pictures do.
    const auto side = [](double v) {
        const double truncated = std::trunc(v);
        if (!(truncated >= 1)) return std::int32_t(1);
        return std::int32_t(std::min(truncated, double(kOrvoRasterizerMaximumSide)));
    };
    return OrvoSizeMake(side(sceneSize.width * scale), side(sceneSize.height * scale));
}

std::shared_ptr<OrvoRasterizer> OrvoRasterizer::rasterizerWithRenderer(OrvoRendererPtr renderer, double scale)
{
    const OrvoSize size = renderer->size();
    const KesSize2D sceneSize{size.width / scale, size.height / scale};
    return std::make_shared<OrvoRasterizer>(std::move(renderer), sceneSize, scale);
}

OrvoRasterizer::OrvoRasterizer(OrvoRendererPtr renderer, KesSize2D sceneSize, double scale)
    : m_scale(scale), m_renderer(std::move(renderer)), m_composer(std::make_unique<OrvoSurfaceComposer>()), m_sceneSize(sceneSize)
{
    m_texture = textureOfSize(m_renderer->size(), OrvoDevice::device());
}

mtl::TexturePtr OrvoRasterizer::textureOfSize(OrvoSize size, const mtl::DevicePtr &device)
{
    mtl::TextureDescriptor descriptor;
    descriptor.textureType = mtl::TextureType::Type2D;
    descriptor.pixelFormat = mtl::PixelFormat::BGRA8Unorm;
    descriptor.width = std::uint32_t(std::max(0, size.width));
    descriptor.height = std::uint32_t(std::max(0, size.height));
    descriptor.sampleCount = 1;
    descriptor.usage = mtl::TextureUsageShaderRead | mtl::TextureUsageShaderWrite;
    descriptor.storageMode = mtl::StorageMode::Managed;
    return device->newTexture(descriptor);
}

cg::ImagePtr OrvoRasterizer::imageOfScene(const KesScenePtr &scene, const KesModelEvaluationContext &context) const
{
    return imageOfScene(scene, m_scale, true, context.sceneContext());
}

cg::ImagePtr OrvoRasterizer::imageOfScene(const KesScenePtr &scene, double scale, bool drawBackground, const KesSceneRenderContext &context) const
{
    return imageOfScene(scene, scale, context, cg::Rect::null(), drawBackground, nullptr);
}

void OrvoRasterizer::renderTile(const OrvoSurfacePtr &root, double scale, double tx, double ty, std::int64_t videoQuality,
                                const OrvoRenderer::ReadChangedRect &readChanges) const
{
    const float s = float(scale);
    const OrvoMatrix camera = OrvoMatrixScale(OrvoMatrixTranslate(OrvoMatrixIdentity(), float(tx), float(ty), 0), s, s, s);
    m_renderer->renderSurfaces({root},
                               {.backgroundColor = OrvoFloat4Make(0, 0, 0, 0),
                                .camera = camera,
                                .antialiasing = OrvoAntialiasingJitter,
                                .minimumQuality = 1,
                                .videoQuality = videoQuality},
                               m_texture, true, readChanges);
}

cg::ImagePtr OrvoRasterizer::imageOfScene(const KesScenePtr &scene, double scale, const KesSceneRenderContext &context, const cg::Rect &extent,
                                          bool drawBackground, const CustomDrawing &customDrawing) const
{
    const OrvoSurfacePtr root = m_composer->surfaceForScene(scene, KesPoint2D{0, 0}, drawBackground, context);
    const cg::Size sceneSize = scene->sizeWithoutContext();
    const KesSize2D scaled = KesSize2DMultiplyByScalar(KesSize2D{sceneSize.width, sceneSize.height}, scale);
    OrvoSize size;
    double ox = 0, oy = 0;
    if (extent.isNull()) {
        size = orvoRasterizerPixelSize(scaled.width, scaled.height);
    } else {
        size = orvoRasterizerPixelSize(extent.size.width, extent.size.height);
        ox = -extent.origin.x;
        oy = -extent.origin.y;
    }

    // Tiles step by the renderer's size, so that a renderer smaller than the
    // picture leaves no undrawn stripes between them.
    const OrvoSize tileSize = m_renderer->size();
    if (!m_texture || tileSize.width <= 0 || tileSize.height <= 0) return nullptr;
    if (std::int64_t(size.width) * size.height > kOrvoRasterizerLargestPicture) {
        KesLog("OrvoRasterizer: a picture of %d × %d pixels is beyond what is drawn", size.width, size.height);
        return nullptr;
    }
    const qsizetype pictureBytes = qsizetype(size.width) * size.height * 4;
    QByteArray picture;
    if (OrvoSizeEqual(size, tileSize) && ox == 0 && oy == 0) {
        // One tile is the whole picture: read back in place, with no tile to
        // copy and no picture to clear first. A frame right after the last
        // picture's that changed only part of the texture reads back only
        // that part, over the last picture's bytes (in place once nobody
        // else holds them).
        // The changed rect's copy goes in the frame's own command buffer,
        // read once the frame is done, instead of a pass of its own after it.
        const std::size_t rowBytes = std::size_t(size.width) * 4;
        if (m_lastPicture.size() == pictureBytes && !m_readback)
            m_readback = m_renderer->device()->newBuffer(std::size_t(pictureBytes), mtl::StorageMode::Shared);
        std::optional<OrvoIntegralRect> read;
        renderTile(root, scale, 0, 0, 0, [&](OrvoContext &context, OrvoIntegralRect changed) {
            if (!m_readback || m_lastPicture.size() != pictureBytes || m_lastPictureFrame + 1 != m_renderer->frameCount()) return;
            const OrvoIntegralRect r = OrvoIntegralRectIntersection(changed, OrvoIntegralRectMake(0, 0, size.width, size.height));
            read = r;
            if (OrvoIntegralRectIsEmpty(r)) return;
            context.blitCommandEncoder()->copyFromTexture(
                m_texture, mtl::Origin{std::uint32_t(r.minX), std::uint32_t(r.minY), 0},
                mtl::Size{std::uint32_t(OrvoIntegralRectWidth(r)), std::uint32_t(OrvoIntegralRectHeight(r)), 1}, m_readback,
                std::size_t(r.minY) * rowBytes + std::size_t(r.minX) * 4, rowBytes);
        });
        const std::uint64_t frame = m_renderer->frameCount();
        const std::optional<OrvoIntegralRect> changed = m_renderer->lastFrameChangedRectOfTexture(m_texture);
        if (read) {
            picture = std::exchange(m_lastPicture, QByteArray());
            if (!OrvoIntegralRectIsEmpty(*read))
                orvoRasterizerCopyRect(picture.data(), static_cast<const std::uint8_t *>(m_readback->contents()), rowBytes, *read);
        } else if (changed && m_lastPictureFrame + 1 == frame && m_lastPicture.size() == pictureBytes) {
            picture = std::exchange(m_lastPicture, QByteArray());
            const OrvoIntegralRect r = OrvoIntegralRectIntersection(*changed, OrvoIntegralRectMake(0, 0, size.width, size.height));
            if (!OrvoIntegralRectIsEmpty(r))
                m_texture->getBytes(picture.data() + std::size_t(r.minY) * rowBytes + std::size_t(r.minX) * 4, rowBytes,
                                    mtl::Region::make2D(std::uint32_t(r.minX), std::uint32_t(r.minY), std::uint32_t(OrvoIntegralRectWidth(r)),
                                                        std::uint32_t(OrvoIntegralRectHeight(r))),
                                    0);
        } else {
            picture = QByteArray(pictureBytes, Qt::Uninitialized);
            m_texture->getBytes(picture.data(), rowBytes, mtl::Region::make2D(0, 0, std::uint32_t(size.width), std::uint32_t(size.height)), 0);
        }
        m_lastPicture = picture;
        m_lastPictureFrame = frame;
    } else {
        picture = QByteArray(pictureBytes, '\0');
        for (double x = orvoRasterizerFirstTile(ox, tileSize.width); x < size.width; x += tileSize.width) {
            for (double y = orvoRasterizerFirstTile(oy, tileSize.height); y < size.height; y += tileSize.height) {
                renderTile(root, scale, ox - x, oy - y, 0);
                QByteArray tile(qsizetype(tileSize.width) * tileSize.height * 4, Qt::Uninitialized);
                m_texture->getBytes(tile.data(), std::size_t(tileSize.width) * 4,
                                    mtl::Region::make2D(0, 0, std::uint32_t(tileSize.width), std::uint32_t(tileSize.height)), 0);
                orvoRasterizerPlaceTile(picture, size, tile, tileSize, std::int64_t(std::floor(x)), std::int64_t(std::floor(y)));
            }
        }
    }

    const cg::ImagePtr image = KesCGImageCreateWithRGBAData(picture, WDMRGBSpace_SRGB, OrvoBitmapInfoBGRAPremultiplied,
                                                            cg::Size{double(size.width), double(size.height)});
    if (!customDrawing || !image) return image;
    const std::unique_ptr<cg::Context> bitmap = cg::Context::createBitmap(size.width, size.height);
    if (!bitmap) return image;
    const cg::Rect rect(0, 0, size.width, size.height);
    bitmap->drawImage(rect, image);
    customDrawing(*bitmap, rect);
    const cg::ImagePtr drawn = bitmap->createImage();
    return drawn ? cg::ImageCreateRedrawn(*drawn, image->colorSpace(), OrvoBitmapInfoBGRAPremultiplied) : image;
}

QByteArray OrvoRasterizer::dataForPrecachedTextureOfScene(const KesScenePtr &scene, bool drawBackground, const KesSceneRenderContext &context) const
{
    const OrvoSurfacePtr root = m_composer->surfaceForScene(scene, KesPoint2D{0, 0}, drawBackground, context);
    const cg::Size sceneSize = scene->sizeWithoutContext();
    const OrvoSize size = orvoRasterizerPixelSize(sceneSize.width * m_scale, sceneSize.height * m_scale);
    const mtl::TexturePtr texture = textureOfSize(size, m_renderer->device());
    if (!texture || !m_texture) return {};

    // A snapshot larger than the renderer is drawn in tiles of the renderer's
    // size, each copied into its place in the texture.
    const OrvoSize tileSize = m_renderer->size();
    if (tileSize.width <= 0 || tileSize.height <= 0) return {};
    for (std::int32_t x = 0; x < size.width; x += tileSize.width) {
        for (std::int32_t y = 0; y < size.height; y += tileSize.height) {
            renderTile(root, m_scale, -x, -y, 1);
            const mtl::CommandBufferPtr commandBuffer = m_renderer->commandQueue()->commandBuffer();
            const mtl::BlitCommandEncoderPtr blit = commandBuffer->blitCommandEncoder();
            const mtl::Size copied{std::uint32_t(std::min(tileSize.width, size.width - x)), std::uint32_t(std::min(tileSize.height, size.height - y)), 1};
            blit->copyFromTexture(m_texture, 0, 0, mtl::Origin{}, copied, texture, 0, 0, mtl::Origin{std::uint32_t(x), std::uint32_t(y), 0});
            blit->endEncoding();
            commandBuffer->commit();
            commandBuffer->waitUntilCompleted();
        }
    }

    // A counter, not the texture's address: the token may reach a saved
    // document as an image's bytes, and must not show where the heap lies.
    static std::atomic<std::uint64_t> nextToken{1};
    const std::uint64_t number = nextToken.fetch_add(1);
    QByteArray token(reinterpret_cast<const char *>(&number), sizeof number);
    m_renderer->precacheImageTexture(texture, OrvoImageKey::imageKeyWithData(token));
    return token;
}

std::shared_ptr<const KesSceneRasterizer> OrvoRasterizerFactory::rasterizerForSceneSize(double width, double height, double scale) const
{
    return OrvoRasterizer::rasterizerForSceneSize(KesSize2D{width, height}, scale);
}

void OrvoInstallSceneRasterizerFactory() { KesInstalled<KesSceneRasterizerFactory>::install(std::make_shared<OrvoRasterizerFactory>()); }
