#pragma once
// The renderer: everything the GPU renderer keeps between frames for one
// drawing target. The device and a queue of its own, the lender of colour and
// depth textures of the renderer's size, the scratch atlas, the surface cache,
// the resource context, every compute and render pipeline by name, four
// samplers, the two persistent zero buffers and the frame-texture cache of
// video. It is the client its buffers are lent to. Main thread only.

#include "Orvo/Buffers/OrvoAtlas.h"
#include "Orvo/Buffers/OrvoCache.h"
#include "Orvo/Device/OrvoPathFills.h"
#include "Orvo/Device/OrvoResourceContext.h"
#include "Orvo/Device/OrvoTriangles.h"
#include "Orvo/Surfaces/OrvoSurface.h"
#include "platform/gpu/CVMetalTextureCache.h"
#include "platform/gpu/MTKTextureLoader.h"
#include "platform/gpu/MTLDevice.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

class OrvoContext;

// What every frame of the renderer is drawn with (OrvoRenderer+Frame.cpp).
struct OrvoFrameSettings {
    // Fill the result buffer with the background colour before anything is
    // drawn; the colour is written as it is, not premultiplied.
    bool fillBackground = false;
    OrvoColor backgroundColor = OrvoFloat4Make(0, 0, 0, 0);
    // A one-pixel black frame on the outermost pixels of each root
    // surface's visible rect.
    bool drawBorders = false;
    // Model to view pixels.
    OrvoMatrix camera = OrvoMatrixIdentity();
    std::int64_t antialiasing = 0;
    // 0: cached surfaces of another zoom may be stretched; 1: best quality.
    std::int64_t minimumQuality = 1;
    std::int64_t videoQuality = 0;
};

// What the last frame took from the surface cache and what it drew anew:
// the rects and their pixels, as the pass recorded them.
struct OrvoFrameCacheUse {
    std::int64_t rectsUsed = 0;
    std::int64_t pixelsUsed = 0;
    std::int64_t rectsNotUsed = 0;
    std::int64_t pixelsNotUsed = 0;
};

// A texture an on-screen target shows once the frame drawn into it has
// completed on the GPU.
class OrvoRendererDrawable {
public:
    virtual ~OrvoRendererDrawable() = default;
    // A colour texture (pixel format 80) of the renderer's size.
    virtual mtl::TexturePtr texture() const = 0;
    // Called once the frame is encoded, before its command buffer is
    // committed: the drawable shows the frame when that buffer has completed.
    virtual void presentWithCommandBuffer(const mtl::CommandBufferPtr &commandBuffer) = 0;
    // What the renderer's frames call instead, with the frame's context:
    // a drawable may queue work of its own behind the frame's in the same
    // command buffer through the context's encoders (a readback, so that
    // the frame needs no submission of its own after it).
    virtual void presentInContext(OrvoContext &context);
};

using OrvoRendererDrawablePtr = std::shared_ptr<OrvoRendererDrawable>;

class OrvoRendererDrawableProvider {
public:
    virtual ~OrvoRendererDrawableProvider() = default;
    // The texture of the next frame, or nullptr when there is none now.
    virtual OrvoRendererDrawablePtr nextDrawable() = 0;
    // Whether only this renderer's frames write the drawables' textures, so
    // that a texture handed out again still holds the last frame drawn into
    // it: the next frame may then draw only what changed, in place.
    virtual bool drawablesKeepTheirPixels() const { return false; }
};

class OrvoRenderer final : public OrvoAtlasOwner, public std::enable_shared_from_this<OrvoRenderer> {
public:
    // The kernels and the render pipelines, in the order they are made.
    static const QStringList &computeKernelNames();
    static const QStringList &renderPipelineNames();

    // Depth order of 3D siblings (OrvoRenderer+DepthOrder.cpp). Adds the
    // votes of A's corners against B's plane, along rays parallel to z: one
    // for more where B's plane lies more than 0.1 farther along z than the
    // corner, one for less where it lies more than 0.1 nearer; corners
    // whose ray runs parallel to the plane (or that are not finite) abstain.
    static void compareRectangle(OrvoBounds a, const OrvoMatrix &transformA, OrvoBounds b, const OrvoMatrix &transformB,
                                 std::int64_t *votesForLess, std::int64_t *votesForMore);
    // The siblings in drawing order, back (smaller z in the parent's space)
    // to front, where the votes between two of them all point one way; in
    // their given order otherwise. Depth testing is needed when one of them
    // leaves the plane of its own transform at more than one depth.
    static OrvoSurfaceArray depthOrderedSurfaces(const OrvoSurfaceArray &surfaces, const OrvoMatrix &transformToSurfaceFromSubsurfaces,
                                                 bool *needsDepthTesting);

    static std::shared_ptr<OrvoRenderer> rendererWithDevice(mtl::DevicePtr device, OrvoSize size);
    OrvoRenderer(const OrvoRenderer &) = delete;
    OrvoRenderer &operator=(const OrvoRenderer &) = delete;
    ~OrvoRenderer() override;

    const mtl::DevicePtr &device() const { return m_device; }
    OrvoSize size() const override { return m_size; }
    // Only between passes: returns the persistent buffers and replaces the
    // lender (and every texture of the old one) by one for the new size.
    void setSize(OrvoSize size);
    const mtl::CommandQueuePtr &commandQueue() const { return m_commandQueue; }
    mtl::CaptureScope &captureScope() { return m_captureScope; }
    OrvoBufferLenderPtr bufferLender() const override { return m_bufferLender; }
    const OrvoResourceContextPtr &resourceContext() const { return m_resourceContext; }
    const OrvoAtlasPtr &atlas() const { return m_atlas; }
    const std::shared_ptr<OrvoCache> &cache() const { return m_cache; }
    // Loads the gradient strips and image textures.
    const mtk::TextureLoaderPtr &textureLoader() const { return m_textureLoader; }

    mtl::ComputePipelineStatePtr computePipelineStateForOperation(const QString &name) const { return m_computePipelineStates.value(name); }
    mtl::RenderPipelineStatePtr renderPipelineStateForOperation(const QString &name) const { return m_renderPipelineStates.value(name); }

    const mtl::SamplerStatePtr &samplerStateForMotionBlur() const { return m_samplerStateForMotionBlur; }
    const mtl::SamplerStatePtr &samplerStateForGradient() const { return m_samplerStateForGradient; }
    const mtl::SamplerStatePtr &samplerStateForImage() const { return m_samplerStateForImage; }
    const mtl::SamplerStatePtr &samplerStateForStretchCopy() const { return m_samplerStateForStretchCopy; }

    const OrvoBuffer_ColorPtr &zeroColorBuffer() const { return m_zeroColorBuffer; }
    void setZeroColorBuffer(OrvoBuffer_ColorPtr buffer) { m_zeroColorBuffer = std::move(buffer); }
    const OrvoBuffer_DepthPtr &zeroDepthBuffer() const { return m_zeroDepthBuffer; }
    void setZeroDepthBuffer(OrvoBuffer_DepthPtr buffer) { m_zeroDepthBuffer = std::move(buffer); }
    const cv::MetalTextureCachePtr &coreVideoMetalTextureCache() const { return m_coreVideoMetalTextureCache; }

    // Frames (OrvoRenderer+Frame.cpp): the root surfaces, each placed in
    // model space by its transformToParentSurfaceFromSurface and moved by
    // less than a pixel so that its view-space minimum corner falls on a
    // whole pixel, drawn within its bounds into one result buffer of the
    // renderer's size in one pass. Surfaces that may not come from the cache
    // lose their entries first, drawn or not; video players no surface of
    // the frame shows stop. Each answers the pass's quality: 1 when all was
    // drawn at full quality, 0 when a cached surface was stretched or
    // nothing could be drawn (the caller draws again at minimum quality 1).
    using GetResultBuffer = std::function<OrvoBuffer_ColorPtr(OrvoContext &context)>;
    using UseResultBuffer = std::function<void(OrvoContext &context, const OrvoBuffer_ColorPtr &resultBuffer)>;
    // The general frame: the result buffer comes from getResultBuffer when
    // first needed (nullptr: the frame draws nothing) and goes to
    // useResultBuffer once every surface is encoded. A buffer of another size
    // than the renderer fails "Drawable has different size than renderer.".
    std::int64_t renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, bool waitUntilCompleted,
                                const GetResultBuffer &getResultBuffer, const UseResultBuffer &useResultBuffer);
    // Into the provider's next drawable, presented with the pass; without a
    // drawable the frame is skipped and "Drawable is nil in OrvoRenderer"
    // logged. Returns once the pass is submitted.
    std::int64_t renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, OrvoRendererDrawableProvider &drawableProvider);
    // Into a colour texture of at most the renderer's size, over transparent
    // black; returns once the GPU has finished, so the texture can be read.
    // keepsItsPixels: as the drawable's (only this renderer's frames write
    // the texture).
    // readChanges, when given, is called as the frame ends, before its
    // command buffer is committed, with the rect the frame changed of the
    // texture whenever it drew only its changes into it in place (as
    // lastFrameChangedRectOfTexture answers), so that the caller can queue
    // their readback in the same command buffer.
    using ReadChangedRect = std::function<void(OrvoContext &context, OrvoIntegralRect changed)>;
    std::int64_t renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, const mtl::TexturePtr &texture,
                                bool keepsItsPixels = false, const ReadChangedRect &readChanges = {});
    const OrvoFrameCacheUse &lastFrameCacheUse() const { return m_lastFrameCacheUse; }
    // Whether the last frame drew its one root again only where it differed
    // from the root of the frame before (the rest copied from that frame, or
    // left in place).
    bool lastFrameRedrewOnlyChanges() const { return m_lastFrameRedrewOnlyChanges; }
    // Frames begun so far; a frame that drew nothing counts too.
    std::uint64_t frameCount() const { return m_frameCount; }
    // What the last frame changed of its result's texture, when it drew into
    // the texture the frame before it left (a texture that keeps its
    // pixels) only where the root changed: the union of those pieces (null
    // when nothing changed). nullopt when the frame wrote the whole texture
    // or drew into another.
    std::optional<OrvoIntegralRect> lastFrameChangedRectOfTexture(const mtl::TexturePtr &texture) const;

    // Hands the zero buffers back, empties the atlas and the cache.
    void returnPersistentBuffers();
    void precacheImageTexture(const mtl::TexturePtr &texture, const OrvoImageKeyPtr &key);
    // Drops the image textures of other keys and the frame textures nobody holds.
    void keepOnlyImageTexturesForKeys(const std::vector<OrvoImageKeyPtr> &keys);
    void stopAllVideos();
    // Rect copies between colour buffers do the copy kernel's work (by a
    // transfer copy wherever one gives the kernel's pixels), not the blit path.
    bool shouldCopyWithComputeShadersInsteadOfBlitting() const { return true; }

    // Resource upload (OrvoRenderer+Resources.cpp): what a paint draw needs
    // on the GPU, made on the first draw that needs it and kept in the
    // resource context under its key, and the paint's fragment settings.
    //
    // The triangles of the path at the flattening scale of the transform
    // (surface to model) and camera (view from model), or nullptr.
    OrvoTrianglesPtr trianglesForPath(const OrvoPathPtr &path, const OrvoMatrix &transformToModelFromSurface, const OrvoMatrix &camera);
    // Flattens, triangulates and stores them when missing; the camera is the
    // context's. The vertices always go to a device buffer. A path filled
    // from coverage may get its triangles later (pathFills), and until then
    // trianglesForPath answers its stand-in.
    void addTrianglesIfMissingForPath(const OrvoPathPtr &path, const OrvoMatrix &transformToModelFromSurface, OrvoContext &context);
    // Coverage fills: made aside for the screen's renderers, on the spot
    // otherwise (OrvoPathFills.h).
    OrvoPathFills &pathFills() { return m_pathFills; }
    // Whether the last pass drew a path whose own fill is still being made.
    bool hasPendingPathFills() { return m_pathFills.hasPendingFills(m_resourceContext->triangleCache().currentMoment()); }
    mtl::TexturePtr gradientTextureForGradient(const KesGradientPtr &gradient);
    // The gradient drawn into a 444 × 16 strip, first stop at the left edge,
    // last at the right, nothing beyond them.
    void addGradientTextureIfMissingForGradient(const KesGradientPtr &gradient, OrvoContext &context);
    mtl::TexturePtr imageTextureForImageData(const QByteArray &data);
    // Decodes the bytes into a mipmapped texture when missing. Null bytes
    // log "[Vulkan] Image fill data is nil.", bytes that do not load log
    // "[Vulkan] Unsupported image fill data (error %@)"; neither stores
    // anything, so the next pass tries again.
    void addImageTextureIfMissingForImageData(const QByteArray &data, OrvoContext *context);
    KesVideoPlayerPtr videoPlayerForVideoPaint(const OrvoPaint_VideoPtr &paint);
    // Finds the paint's player, or takes one of the same movie no other
    // paint of the pass uses (preferring one that last showed a frame within
    // 1/30 s of the paint's time), or makes one; marks it used in the pass.
    void addVideoPlayerIfMissingForVideoPaint(const OrvoPaint_VideoPtr &paint, OrvoContext *context);
    // The frame to draw now, or nullptr.
    mtl::TexturePtr videoTextureForVideoPaint(const OrvoPaint_VideoPtr &paint, OrvoContext &context);
    // Binds the paint's fragment bytes, texture and sampler at index 0;
    // false (binding nothing) for a video paint without a frame, which then
    // draws nothing.
    bool encodeFragmentSettingsForPaint(const OrvoPaintPtr &paint, const OrvoMatrix &viewModelMatrix, OrvoBounds surfaceBounds,
                                        mtl::RenderCommandEncoder &encoder, OrvoContext &context);

    mtl::SamplerStatePtr newSamplerState(mtl::SamplerAddressMode addressMode, mtl::SamplerMinMagFilter magFilter) const;
    mtl::ComputePipelineStatePtr newComputePipelineState(const QString &label, const QString &function, const mtl::Library &library) const;
    mtl::RenderPipelineStatePtr newRenderPipelineState(const QString &label, bool useAdditiveBlending, bool useJitterAntialiasing,
                                                       const QString &vertexShader, const QString &fragmentShader, const mtl::Library &library) const;
    void addNewRenderPipelineState(const QString &name, bool useAdditiveBlending, bool useJitterAntialiasing, const QString &vertexShader,
                                   const QString &fragmentShader, const mtl::Library &library);
    void addNewRenderPipelineState(const QString &name, bool useAdditiveBlending, bool useJitterAntialiasing, const QString &fragmentShader,
                                   const mtl::Library &library);

private:
    OrvoRenderer() = default;
    void initWithDevice(mtl::DevicePtr device, OrvoSize size);
    // The general frame; resultStartsClear says that a result buffer comes
    // filled with transparent black, resultKeepsItsPixels that its texture
    // holds what this renderer last drew into it.
    std::int64_t renderSurfaces(const OrvoSurfaceArray &surfaces, const OrvoFrameSettings &settings, bool waitUntilCompleted,
                                const GetResultBuffer &getResultBuffer, const UseResultBuffer &useResultBuffer, bool resultStartsClear,
                                bool resultKeepsItsPixels);
    // A frame of one root keeps that root's pixels (within its visible rect)
    // in a buffer of its own, or in the result's texture when that keeps its
    // pixels, with what they were drawn from, so that the next frame of a
    // root rebuilt around a few changed children draws only their old and
    // new places again.
    struct DrawnRoot {
        OrvoSurfacePtr surface;
        OrvoMatrix placement;
        OrvoIntegralRect drawRect;
        OrvoFrameSettings settings;
        bool resultStartsClear = false;
        // Whether the whole frame stays in the result's texture, and which
        // it is (else the root's pixels are in m_drawnRootBuffer).
        bool keptInResult = false;
        std::weak_ptr<mtl::Texture> resultTexture;
    };
    // Where the root differs from the drawn one, or nullopt when it must be drawn whole.
    std::optional<std::vector<OrvoIntegralRect>> changedRectsSinceDrawnRoot(const DrawnRoot &drawn, const OrvoSurfacePtr &root,
                                                                              const OrvoMatrix &placement, OrvoIntegralRect drawRect,
                                                                              const OrvoFrameSettings &settings, bool resultStartsClear,
                                                                              const mtl::TexturePtr &resultTexture, const OrvoContext &context) const;

    mtl::DevicePtr m_device;
    OrvoSize m_size = OrvoSizeMake(0, 0);
    mtl::CommandQueuePtr m_commandQueue;
    mtl::CaptureScope m_captureScope;
    OrvoFrameCacheUse m_lastFrameCacheUse;
    std::optional<DrawnRoot> m_drawnRoot;
    OrvoBuffer_ColorPtr m_drawnRootBuffer;
    bool m_lastFrameRedrewOnlyChanges = false;
    std::uint64_t m_frameCount = 0;
    // The last frame's result texture and what it changed of it (see lastFrameChangedRectOfTexture).
    std::weak_ptr<mtl::Texture> m_lastFrameTexture;
    std::optional<OrvoIntegralRect> m_lastFrameChangedRect;
    OrvoBufferLenderPtr m_bufferLender;
    OrvoResourceContextPtr m_resourceContext;
    OrvoPathFills m_pathFills;
    OrvoAtlasPtr m_atlas;
    std::shared_ptr<OrvoCache> m_cache;
    mtk::TextureLoaderPtr m_textureLoader;
    QHash<QString, mtl::ComputePipelineStatePtr> m_computePipelineStates;
    QHash<QString, mtl::RenderPipelineStatePtr> m_renderPipelineStates;
    mtl::SamplerStatePtr m_samplerStateForMotionBlur;
    mtl::SamplerStatePtr m_samplerStateForGradient;
    mtl::SamplerStatePtr m_samplerStateForImage;
    mtl::SamplerStatePtr m_samplerStateForStretchCopy;
    OrvoBuffer_ColorPtr m_zeroColorBuffer;
    OrvoBuffer_DepthPtr m_zeroDepthBuffer;
    cv::MetalTextureCachePtr m_coreVideoMetalTextureCache;
};

using OrvoRendererPtr = std::shared_ptr<OrvoRenderer>;
