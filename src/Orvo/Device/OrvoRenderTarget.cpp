#include "Orvo/Device/OrvoRenderTarget.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"

#include <chrono>
#include <cstring>

namespace {

// How often the fences of frames in flight are looked at: well within a
// frame of the display.
constexpr double kOrvoRenderTargetPollInterval = 1.0 / 500;

} // namespace

// The result texture as a drawable: presenting it marks the frame as one to read back.
class OrvoRenderTargetDrawable final : public OrvoRendererDrawable {
public:
    explicit OrvoRenderTargetDrawable(mtl::TexturePtr texture) : m_texture(std::move(texture)) {}
    mtl::TexturePtr texture() const override { return m_texture; }
    void presentWithCommandBuffer(const mtl::CommandBufferPtr &) override { m_presented = true; }
    bool isPresented() const { return m_presented; }

private:
    mtl::TexturePtr m_texture;
    bool m_presented = false;
};

OrvoRenderTarget::OrvoRenderTarget(OrvoRendererPtr renderer) : m_renderer(std::move(renderer)), m_frameRendering(rendererFrameRendering())
{
    KES_ASSERT(m_renderer, "A render target needs a renderer");
}

OrvoRenderTarget::~OrvoRenderTarget()
{
    if (m_pollTimer) m_pollTimer->invalidate();
}

OrvoRendererDrawablePtr OrvoRenderTarget::nextDrawable()
{
    mtl::TexturePtr texture = resultTexture();
    if (!texture) return nullptr;
    m_drawables.push_back(std::make_shared<OrvoRenderTargetDrawable>(std::move(texture)));
    return m_drawables.back();
}

mtl::TexturePtr OrvoRenderTarget::resultTexture()
{
    const OrvoSize size = m_renderer->size();
    if (size.width <= 0 || size.height <= 0) return nullptr;
    if (m_resultTexture && std::int32_t(m_resultTexture->width()) == size.width && std::int32_t(m_resultTexture->height()) == size.height)
        return m_resultTexture;
    m_resultTexture = nullptr;
    mtl::TextureDescriptor descriptor;
    descriptor.width = std::uint32_t(size.width);
    descriptor.height = std::uint32_t(size.height);
    descriptor.usage = mtl::TextureUsageShaderRead | mtl::TextureUsageShaderWrite | mtl::TextureUsageRenderTarget;
    KesError error;
    m_resultTexture = m_renderer->device()->newTexture(descriptor, &error);
    if (!m_resultTexture) KesLog("Unable to make the result texture of a render target: %@", error.message);
    else m_resultTexture->setLabel(QStringLiteral("OrvoRenderTargetResult"));
    return m_resultTexture;
}

mtl::BufferPtr OrvoRenderTarget::readbackBuffer(std::size_t length)
{
    for (auto it = m_spareBuffers.begin(); it != m_spareBuffers.end(); ++it) {
        if ((*it)->length() != length) continue;
        mtl::BufferPtr buffer = *it;
        m_spareBuffers.erase(it);
        return buffer;
    }
    // The size changed: the spares are of no more use.
    m_spareBuffers.clear();
    KesError error;
    mtl::BufferPtr buffer = m_renderer->device()->newBuffer(length, mtl::StorageMode::Shared, &error);
    if (!buffer) KesLog("Unable to make the readback buffer of a render target: %@", error.message);
    return buffer;
}

std::optional<std::int64_t> OrvoRenderTarget::renderFrame(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, double pixelRatio)
{
    const std::int64_t began =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const mtl::TexturePtr texture = resultTexture();
    if (!texture) return std::nullopt;
    const OrvoSize size{std::int32_t(texture->width()), std::int32_t(texture->height())};
    mtl::BufferPtr buffer = readbackBuffer(std::size_t(size.width) * std::size_t(size.height) * 4);
    if (!buffer) return std::nullopt;
    m_drawables.clear();
    const std::uint64_t framesBefore = m_renderer->frameCount();
    const std::int64_t quality = m_frameRendering(*m_renderer, surfaces, settings, *this);
    const bool byRenderer = m_renderer->frameCount() == framesBefore + 1;
    bool presented = false;
    for (const auto &drawable : m_drawables) presented = presented || drawable->isPresented();
    m_drawables.clear();
    m_textureHoldsRenderersFrame = byRenderer;
    if (!presented) {
        m_spareBuffers.push_back(std::move(buffer));
        m_readbacksFollowTheTexture = false;
        return std::nullopt;
    }
    // A frame the renderer drew over the last one in place, with every frame
    // before it read back, reads back only what it changed.
    const std::optional<OrvoIntegralRect> changed =
        byRenderer && m_readbacksFollowTheTexture ? m_renderer->lastFrameChangedRectOfTexture(texture) : std::nullopt;
    m_readbacksFollowTheTexture = true;
    // The frame's command buffers are committed: the copy queued after them
    // sees what they drew (and a readback of nothing completes behind them).
    const mtl::CommandBufferPtr commandBuffer = m_renderer->commandQueue()->commandBuffer();
    commandBuffer->setLabel(QStringLiteral("OrvoRenderTargetReadback"));
    const std::size_t rowBytes = std::size_t(size.width) * 4;
    const OrvoIntegralRect read = changed ? OrvoIntegralRectIntersection(*changed, OrvoIntegralRectMake(0, 0, size.width, size.height))
                                          : OrvoIntegralRectMake(0, 0, size.width, size.height);
    if (!OrvoIntegralRectIsEmpty(read)) {
        const mtl::BlitCommandEncoderPtr blit = commandBuffer->blitCommandEncoder();
        blit->copyFromTexture(texture, {std::uint32_t(read.minX), std::uint32_t(read.minY), 0},
                              {std::uint32_t(OrvoIntegralRectWidth(read)), std::uint32_t(OrvoIntegralRectHeight(read)), 1}, buffer,
                              std::size_t(read.minY) * rowBytes + std::size_t(read.minX) * 4, rowBytes);
        blit->endEncoding();
    }
    commandBuffer->commit();
    m_inFlight.push_back({commandBuffer, std::move(buffer), size, pixelRatio, began, changed ? std::optional<OrvoIntegralRect>(read) : std::nullopt});
    schedulePolling();
    return quality;
}

void OrvoRenderTarget::finishReadback(Readback &readback, bool *newer, bool *failed)
{
    const auto *bytes = static_cast<const std::uint8_t *>(readback.buffer->contents());
    const std::size_t rowBytes = std::size_t(readback.size.width) * 4;
    const bool completed = readback.commandBuffer->status() == mtl::CommandBufferStatus::Completed;
    if (completed && !readback.changed) {
        QImage image(readback.size.width, readback.size.height, QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < readback.size.height; ++y) std::memcpy(image.scanLine(y), bytes + std::size_t(y) * rowBytes, rowBytes);
        image.setDevicePixelRatio(readback.pixelRatio);
        image.setText(QString::fromLatin1(kOrvoFrameBeganKey), QString::number(readback.began));
        m_newestFrame = std::move(image);
        m_newestFrameFollowsTheReadbacks = true;
        *newer = true;
    } else if (completed && m_newestFrameFollowsTheReadbacks && !m_newestFrame.isNull()
               && m_newestFrame.size() == QSize(readback.size.width, readback.size.height)) {
        // The frame before with what changed copied over it (in place
        // unless the picture is held elsewhere).
        const OrvoIntegralRect r = *readback.changed;
        for (int y = r.minY; y < r.maxY && !OrvoIntegralRectIsEmpty(r); ++y)
            std::memcpy(m_newestFrame.scanLine(y) + std::size_t(r.minX) * 4, bytes + std::size_t(y) * rowBytes + std::size_t(r.minX) * 4,
                        std::size_t(OrvoIntegralRectWidth(r)) * 4);
        m_newestFrame.setDevicePixelRatio(readback.pixelRatio);
        m_newestFrame.setText(QString::fromLatin1(kOrvoFrameBeganKey), QString::number(readback.began));
        *newer = true;
    } else {
        // A readback that failed, or one of a change to a picture left
        // behind by a failure: the frame never shows, and the next frame
        // is read back whole.
        if (!completed) KesLog("A frame's readback failed on the GPU; the frame is skipped");
        // A frame the GPU lost may have left its texture half drawn: the
        // next one is drawn whole, not over it.
        if (!completed) m_textureHoldsRenderersFrame = false;
        m_newestFrameFollowsTheReadbacks = false;
        m_readbacksFollowTheTexture = false;
        *failed = true;
    }
    // One spare of the current length is enough: frames rarely overlap.
    if (m_spareBuffers.empty()) m_spareBuffers.push_back(std::move(readback.buffer));
}

bool OrvoRenderTarget::collectCompletedReadbacks()
{
    bool newer = false, failed = false;
    while (!m_inFlight.empty()) {
        const mtl::CommandBufferStatus status = m_inFlight.front().commandBuffer->status();
        if (status != mtl::CommandBufferStatus::Completed && status != mtl::CommandBufferStatus::Error) break;
        Readback readback = std::move(m_inFlight.front());
        m_inFlight.pop_front();
        finishReadback(readback, &newer, &failed);
    }
    if (failed && m_observer) m_observer(false);
    if (newer && m_observer) m_observer(true);
    return newer;
}

void OrvoRenderTarget::waitForReadbacks()
{
    for (const Readback &readback : m_inFlight) readback.commandBuffer->waitUntilCompleted();
    collectCompletedReadbacks();
}

void OrvoRenderTarget::schedulePolling()
{
    if (m_pollTimer && m_pollTimer->isValid()) return;
    // The timer holds no reference to the target: the target invalidates it when it goes.
    m_pollTimer = KesRunLoopTimer::timer(kOrvoRenderTargetPollInterval, true, [this](KesRunLoopTimer &timer) {
        collectCompletedReadbacks();
        if (m_inFlight.empty()) timer.invalidate();
    });
    KesRunLoop::main().addTimer(m_pollTimer, KesRunLoopCommonModes);
}

OrvoRenderTarget::FrameRendering OrvoRenderTarget::rendererFrameRendering()
{
    return [](OrvoRenderer &renderer, const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, OrvoRendererDrawableProvider &provider) {
        return renderer.renderSurfaces(surfaces, settings, provider);
    };
}
