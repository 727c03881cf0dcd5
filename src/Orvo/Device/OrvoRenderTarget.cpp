#include "Orvo/Device/OrvoRenderTarget.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"

#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::int64_t orvoRenderTargetNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void orvoRenderTargetStampPicture(QImage &picture, std::int64_t began, std::int64_t submitted, std::int64_t signalled)
{
    picture.setText(QString::fromLatin1(kOrvoFrameBeganKey), QString::number(began));
    picture.setText(QString::fromLatin1(kOrvoFrameSubmittedKey), QString::number(submitted));
    picture.setText(QString::fromLatin1(kOrvoFrameCompletedKey), signalled ? QString::number(signalled) : QString());
    picture.setText(QString::fromLatin1(kOrvoFrameReadBackKey), QString::number(orvoRenderTargetNow()));
}

// The readback's pixels are red, green, blue, alpha in memory; the picture
// is in the widgets' own format, words 0xAARRGGBB (blue first in memory),
// so that painting it is a plain copy instead of a conversion every paint.
void orvoRenderTargetCopyPixels(std::uint8_t *to, const std::uint8_t *from, std::size_t pixels)
{
    static_assert(std::endian::native == std::endian::little, "the picture's words are read as little-endian bytes");
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint32_t p;
        std::memcpy(&p, from + 4 * i, 4);
        p = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
        std::memcpy(to + 4 * i, &p, 4);
    }
}

// How often the fences of frames in flight are looked at: well within a
// frame of the display.
constexpr double kOrvoRenderTargetPollInterval = 1.0 / 500;

} // namespace

// Waits on a thread of its own for the fences of the readbacks handed to it,
// in the order they were committed (the queue runs them in that order), and
// wakes the main loop as each signals, with the moment it saw it. The buffer
// waited for goes back to the main thread inside the wake-up, so its last
// reference never drops here. One waiter serves every target while any
// holds it; the last one lets it finish what it was given and end.
class OrvoReadbackWaiter {
public:
    using Signalled = std::function<void(std::int64_t at)>;

    static std::shared_ptr<OrvoReadbackWaiter> shared()
    {
        static std::weak_ptr<OrvoReadbackWaiter> current; // main thread only, as the targets
        std::shared_ptr<OrvoReadbackWaiter> waiter = current.lock();
        if (!waiter) current = waiter = std::make_shared<OrvoReadbackWaiter>();
        return waiter;
    }

    OrvoReadbackWaiter() : m_thread([this] { run(); }) {}
    ~OrvoReadbackWaiter()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ends = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    OrvoReadbackWaiter(const OrvoReadbackWaiter &) = delete;
    OrvoReadbackWaiter &operator=(const OrvoReadbackWaiter &) = delete;

    // `signalled` runs on the main thread once the committed buffer is done.
    void waitFor(mtl::CommandBufferPtr commandBuffer, Signalled signalled)
    {
        {
            std::lock_guard lock(m_mutex);
            m_waiting.push_back({std::move(commandBuffer), std::move(signalled)});
        }
        m_changed.notify_one();
    }

private:
    struct Waiting {
        mtl::CommandBufferPtr commandBuffer;
        Signalled signalled;
    };

    void run()
    {
        for (;;) {
            Waiting next;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_ends || !m_waiting.empty(); });
                if (m_waiting.empty()) return;
                next = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            next.commandBuffer->waitUntilSignalled();
            const std::int64_t at = orvoRenderTargetNow();
            KesRunLoop::main().perform([next = std::move(next), at] { next.signalled(at); });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Waiting> m_waiting;
    bool m_ends = false;
    std::thread m_thread; // last: it starts once the rest is made
};

// The result texture as a drawable: presenting it marks the frame as one to
// read back, and presented with the frame's context it queues that readback
// at the end of the frame's own command buffer.
class OrvoRenderTargetDrawable final : public OrvoRendererDrawable {
public:
    using QueueReadback = std::function<void(OrvoContext &context, const mtl::TexturePtr &texture)>;
    OrvoRenderTargetDrawable(mtl::TexturePtr texture, QueueReadback queueReadback)
        : m_texture(std::move(texture)), m_queueReadback(std::move(queueReadback))
    {
    }
    mtl::TexturePtr texture() const override { return m_texture; }
    void presentWithCommandBuffer(const mtl::CommandBufferPtr &) override { m_presented = true; }
    void presentInContext(OrvoContext &context) override
    {
        m_presented = true;
        if (m_queueReadback) m_queueReadback(context, m_texture);
    }
    bool isPresented() const { return m_presented; }

private:
    mtl::TexturePtr m_texture;
    QueueReadback m_queueReadback;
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
    m_drawables.push_back(std::make_shared<OrvoRenderTargetDrawable>(
        std::move(texture), [this](OrvoContext &context, const mtl::TexturePtr &drawn) { queueReadbackInFrame(context, drawn); }));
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

namespace {

// The rect of the texture into the same place of a buffer of its rows.
void orvoRenderTargetCopyRect(mtl::BlitCommandEncoder &blit, const mtl::TexturePtr &texture, const OrvoIntegralRect &read,
                              const mtl::BufferPtr &buffer, OrvoSize size)
{
    const std::size_t rowBytes = std::size_t(size.width) * 4;
    blit.copyFromTexture(texture, {std::uint32_t(read.minX), std::uint32_t(read.minY), 0},
                         {std::uint32_t(OrvoIntegralRectWidth(read)), std::uint32_t(OrvoIntegralRectHeight(read)), 1}, buffer,
                         std::size_t(read.minY) * rowBytes + std::size_t(read.minX) * 4, rowBytes);
}

} // namespace

void OrvoRenderTarget::queueReadbackInFrame(OrvoContext &context, const mtl::TexturePtr &texture)
{
    if (!m_frame || m_frame->queued || texture != m_resultTexture) return;
    // Only the renderer's frames present in their context: a frame drawn
    // over the last one in place, with every frame before it read back,
    // reads back only what it changed.
    const OrvoSize size = m_frame->size;
    m_frame->changed = m_readbacksFollowTheTexture ? m_renderer->lastFrameChangedRectOfTexture(texture) : std::nullopt;
    m_frame->read = m_frame->changed ? OrvoIntegralRectIntersection(*m_frame->changed, OrvoIntegralRectMake(0, 0, size.width, size.height))
                                     : OrvoIntegralRectMake(0, 0, size.width, size.height);
    if (!OrvoIntegralRectIsEmpty(m_frame->read)) {
        // The context's encoder records the frame's waiting work first, so the copy sees all of it.
        orvoRenderTargetCopyRect(*context.blitCommandEncoder(), texture, m_frame->read, m_frame->buffer, size);
    }
    m_frame->commandBuffer = context.commandBuffer();
    m_frame->queued = true;
}

std::optional<std::int64_t> OrvoRenderTarget::renderFrame(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, double pixelRatio)
{
    const std::int64_t began = orvoRenderTargetNow();
    const mtl::TexturePtr texture = resultTexture();
    if (!texture) return std::nullopt;
    const OrvoSize size{std::int32_t(texture->width()), std::int32_t(texture->height())};
    mtl::BufferPtr buffer = readbackBuffer(std::size_t(size.width) * std::size_t(size.height) * 4);
    if (!buffer) return std::nullopt;
    m_drawables.clear();
    m_frame.emplace();
    m_frame->buffer = buffer;
    m_frame->size = size;
    const std::uint64_t framesBefore = m_renderer->frameCount();
    const std::int64_t quality = m_frameRendering(*m_renderer, surfaces, settings, *this);
    const FrameInProgress frame = *std::exchange(m_frame, std::nullopt);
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
    mtl::CommandBufferPtr commandBuffer;
    std::optional<OrvoIntegralRect> changed;
    OrvoIntegralRect read = OrvoIntegralRectMake(0, 0, size.width, size.height);
    if (frame.queued && byRenderer && frame.commandBuffer && frame.commandBuffer->status() != mtl::CommandBufferStatus::NotEnqueued) {
        // Read back by the frame's own command buffer, committed with it.
        commandBuffer = frame.commandBuffer;
        changed = frame.changed;
        read = frame.read;
    } else {
        // A frame presented otherwise (a double of the renderer) is read
        // back by a command buffer of its own, committed after the frame's:
        // the copy sees what they drew (and a readback of nothing completes
        // behind them).
        changed = byRenderer && m_readbacksFollowTheTexture ? m_renderer->lastFrameChangedRectOfTexture(texture) : std::nullopt;
        commandBuffer = m_renderer->commandQueue()->commandBuffer();
        commandBuffer->setLabel(QStringLiteral("OrvoRenderTargetReadback"));
        if (changed) read = OrvoIntegralRectIntersection(*changed, read);
        if (!OrvoIntegralRectIsEmpty(read)) {
            const mtl::BlitCommandEncoderPtr blit = commandBuffer->blitCommandEncoder();
            orvoRenderTargetCopyRect(*blit, texture, read, buffer, size);
            blit->endEncoding();
        }
        commandBuffer->commit();
    }
    m_readbacksFollowTheTexture = true;
    m_inFlight.push_back({commandBuffer, std::move(buffer), size, pixelRatio, began, orvoRenderTargetNow(),
                          changed ? std::optional<OrvoIntegralRect>(read) : std::nullopt});
    // A manual clock turns the loop by hand: completions come at its turns.
    if (!KesRunLoop::main().clock()->isRealTime()) {
        schedulePolling();
        return quality;
    }
    if (!m_waiter) m_waiter = OrvoReadbackWaiter::shared();
    m_waiter->waitFor(commandBuffer, [alive = std::weak_ptr<bool>(m_alive), this, waited = commandBuffer.get()](std::int64_t at) {
        if (alive.lock()) readbackDidSignal(waited, at);
    });
    return quality;
}

void OrvoRenderTarget::finishReadback(Readback &readback, bool *newer, bool *failed, std::optional<OrvoIntegralRect> *change)
{
    const auto *bytes = static_cast<const std::uint8_t *>(readback.buffer->contents());
    const std::size_t rowBytes = std::size_t(readback.size.width) * 4;
    const bool completed = readback.commandBuffer->status() == mtl::CommandBufferStatus::Completed;
    if (completed && !readback.changed) {
        QImage image(readback.size.width, readback.size.height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < readback.size.height; ++y)
            orvoRenderTargetCopyPixels(image.scanLine(y), bytes + std::size_t(y) * rowBytes, std::size_t(readback.size.width));
        image.setDevicePixelRatio(readback.pixelRatio);
        orvoRenderTargetStampPicture(image, readback.began, readback.submitted, readback.signalled);
        m_newestFrame = std::move(image);
        m_newestFrameFollowsTheReadbacks = true;
        *newer = true;
        *change = std::nullopt;
    } else if (completed && m_newestFrameFollowsTheReadbacks && !m_newestFrame.isNull()
               && m_newestFrame.size() == QSize(readback.size.width, readback.size.height)) {
        // The frame before with what changed copied over it (in place
        // unless the picture is held elsewhere).
        const OrvoIntegralRect r = *readback.changed;
        // Shown at another ratio, all of it moves on the screen.
        if (m_newestFrame.devicePixelRatio() != readback.pixelRatio) *change = std::nullopt;
        for (int y = r.minY; y < r.maxY && !OrvoIntegralRectIsEmpty(r); ++y)
            orvoRenderTargetCopyPixels(m_newestFrame.scanLine(y) + std::size_t(r.minX) * 4, bytes + std::size_t(y) * rowBytes + std::size_t(r.minX) * 4,
                                       std::size_t(OrvoIntegralRectWidth(r)));
        m_newestFrame.setDevicePixelRatio(readback.pixelRatio);
        orvoRenderTargetStampPicture(m_newestFrame, readback.began, readback.submitted, readback.signalled);
        *newer = true;
        if (*change && !OrvoIntegralRectIsEmpty(r))
            *change = OrvoIntegralRectIsEmpty(**change) ? r : OrvoIntegralRectUnion(**change, r);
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
    std::optional<OrvoIntegralRect> change = OrvoIntegralRectMake(0, 0, 0, 0);
    while (!m_inFlight.empty()) {
        const mtl::CommandBufferStatus status = m_inFlight.front().commandBuffer->status();
        if (status != mtl::CommandBufferStatus::Completed && status != mtl::CommandBufferStatus::Error) break;
        Readback readback = std::move(m_inFlight.front());
        m_inFlight.pop_front();
        finishReadback(readback, &newer, &failed, &change);
    }
    if (newer) m_newestFrameChange = change;
    if (failed && m_observer) m_observer(false);
    if (newer && m_observer) m_observer(true);
    return newer;
}

void OrvoRenderTarget::readbackDidSignal(const mtl::CommandBuffer *commandBuffer, std::int64_t at)
{
    for (Readback &readback : m_inFlight)
        if (readback.commandBuffer.get() == commandBuffer) readback.signalled = at;
    collectCompletedReadbacks();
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
