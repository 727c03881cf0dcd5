#pragma once
// What the two on-screen targets (the canvas's OrvoCALayer and the player's
// OrvoMTKView) share: their renderer, the result texture every frame is
// rendered into, and the readback of each frame into a picture the widgets
// paint. Frames do not wait for the GPU: a frame's readback is a copy into a
// buffer the CPU can read at the end of the frame's own command buffer (or,
// for a frame the renderer did not present in its context, in one committed
// after it on the renderer's queue), and it completes behind that command
// buffer's fence. A thread shared by the
// targets waits on those fences and wakes the main loop as each signals (in
// every mode, so frames show during drags), so a frame is taken as soon as
// the GPU is done; under a manual clock (tests) a run-loop timer polls them
// instead, at the clock's turns. The newest completed frame is kept, and the
// observer hears of it. Main thread only.

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Pipelines/OrvoRenderer.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtGui/QImage>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

// Texts of a frame's picture: when its rendering began, when its commands
// were committed, when the GPU was done, and when the main thread took its
// readback into the picture (nanoseconds of the monotonic clock each), for
// the window's frame report.
inline constexpr const char *kOrvoFrameBeganKey = "OrvoFrameBegan";
inline constexpr const char *kOrvoFrameSubmittedKey = "OrvoFrameSubmitted";
// When the GPU was done with it (its fence seen signalled by the waiting
// thread); absent when a poll found it.
inline constexpr const char *kOrvoFrameCompletedKey = "OrvoFrameCompleted";
inline constexpr const char *kOrvoFrameReadBackKey = "OrvoFrameReadBack";

class OrvoRenderTarget final : public OrvoRendererDrawableProvider {
public:
    // Renders one frame into the provider's next drawable and answers the
    // result quality: the renderer's drawable entry point, which tests
    // replace by a double.
    using FrameRendering = std::function<std::int64_t(OrvoRenderer &renderer, const OrvoSurfaceArray &surfaces,
                                                      const OrvoFrameSettings &settings, OrvoRendererDrawableProvider &provider)>;
    static FrameRendering rendererFrameRendering();

    explicit OrvoRenderTarget(OrvoRendererPtr renderer);
    ~OrvoRenderTarget() override;
    OrvoRenderTarget(const OrvoRenderTarget &) = delete;
    OrvoRenderTarget &operator=(const OrvoRenderTarget &) = delete;

    const OrvoRendererPtr &renderer() const { return m_renderer; }
    void setFrameRendering(FrameRendering rendering) { m_frameRendering = std::move(rendering); }

    // The result texture the next frame is rendered into: the renderer's
    // size, made again when that changed; nullptr for a size without pixels
    // or when the device cannot make it.
    mtl::TexturePtr resultTexture();
    // The result texture as the frame's drawable.
    OrvoRendererDrawablePtr nextDrawable() override;
    // Only the renderer's frames write the result texture (as far as the
    // target knows: a frame rendering that did not go through the renderer
    // once, as tests' doubles do, breaks that until the next frame).
    bool drawablesKeepTheirPixels() const override { return m_textureHoldsRenderersFrame; }

    // Renders the frame and queues its readback; the picture shows at the
    // pixel ratio given. Answers the result quality, or nothing when the
    // frame was skipped because its texture or readback buffer could not be
    // made, or the frame presented nothing (the caller keeps its flags, so
    // the frame is tried again).
    std::optional<std::int64_t> renderFrame(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, double pixelRatio);

    // The newest frame whose readback completed: premultiplied ARGB32 (what
    // the widgets' backing store holds, so painting it copies), of the
    // renderer's size when it was rendered, with its pixel ratio; null
    // before the first. Its texts under the keys above say when its
    // rendering began, was committed and was read back, which the window's
    // frame report writes beside the time it was painted.
    const QImage &newestFrame() const { return m_newestFrame; }
    // Called when a newer frame completed, or with false when a readback
    // failed on the GPU (that frame never shows).
    void setFrameObserver(std::function<void(bool completed)> observer) { m_observer = std::move(observer); }

    // What the frames taken at the last collection that brought a newer
    // one changed of the picture shown before them, in its pixels (empty
    // when nothing); nullopt when all of it may have (a picture made anew).
    const std::optional<OrvoIntegralRect> &newestFrameChange() const { return m_newestFrameChange; }

    std::size_t numberOfReadbacksInFlight() const { return m_inFlight.size(); }
    // Takes the readbacks whose fences have signalled, in order, without
    // waiting; answers whether a newer frame arrived.
    bool collectCompletedReadbacks();
    // Waits for every readback in flight and takes them (tests, and the end
    // of a target's life).
    void waitForReadbacks();

private:
    struct Readback {
        mtl::CommandBufferPtr commandBuffer;
        mtl::BufferPtr buffer;
        OrvoSize size;
        double pixelRatio;
        std::int64_t began, submitted; // nanoseconds of the monotonic clock
        // What the buffer holds of the frame, where it changed since the
        // readback before (nullopt: all of it, and the picture is made anew).
        std::optional<OrvoIntegralRect> changed;
        std::int64_t signalled = 0; // when the GPU was done; 0 while not known
    };
    // The frame being rendered: its readback's buffer, and once queued in
    // the frame's command buffer, that buffer, the rect read and what the
    // frame changed (nullopt: all of it).
    struct FrameInProgress {
        mtl::BufferPtr buffer;
        OrvoSize size;
        bool queued = false;
        mtl::CommandBufferPtr commandBuffer;
        OrvoIntegralRect read{};
        std::optional<OrvoIntegralRect> changed;
    };
    mtl::BufferPtr readbackBuffer(std::size_t length);
    void queueReadbackInFrame(OrvoContext &context, const mtl::TexturePtr &texture);
    void finishReadback(Readback &readback, bool *newer, bool *failed, std::optional<OrvoIntegralRect> *change);
    void schedulePolling();
    // The waiting thread saw the readback's fence signalled.
    void readbackDidSignal(const mtl::CommandBuffer *commandBuffer, std::int64_t at);

    OrvoRendererPtr m_renderer;
    FrameRendering m_frameRendering;
    mtl::TexturePtr m_resultTexture;
    // The drawables handed out during the current frame, whether presented.
    std::vector<std::shared_ptr<class OrvoRenderTargetDrawable>> m_drawables;
    std::deque<Readback> m_inFlight;
    std::optional<FrameInProgress> m_frame;
    // Buffers of finished readbacks, reused while the size stays.
    std::vector<mtl::BufferPtr> m_spareBuffers;
    QImage m_newestFrame;
    std::optional<OrvoIntegralRect> m_newestFrameChange;
    // Whether the result texture holds what the renderer drew into it last.
    bool m_textureHoldsRenderersFrame = true;
    // Whether every frame drawn into the texture since its last whole
    // readback has a readback queued, so that the next may read back only
    // what it changed; and whether the newest picture shows every readback
    // taken (a failed one leaves it behind until a whole one).
    bool m_readbacksFollowTheTexture = false;
    bool m_newestFrameFollowsTheReadbacks = false;
    std::function<void(bool)> m_observer;
    KesRunLoopTimerPtr m_pollTimer;
    std::shared_ptr<class OrvoReadbackWaiter> m_waiter;
    // What the waiter's wake-ups hold of the target: gone with it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
