#pragma once
// One render pass of the GPU renderer. The pass makes the context, hands it
// to a block that encodes the frame, then commits the command buffers in a
// fixed order: triangle uploads, the prefix render passes (regions of the
// scratch atlas, one encoder per atlas texture, which clears the texture as
// it begins), then the main command buffer
// with every copy and kernel. The context lends renderer-sized scratch
// buffers for the pass and routes each piece of work to its encoder. When
// the device cannot make a texture the pass needs, the pass is logged and
// draws nothing; the next pass tries again. Main thread only.
//
// Kernels and texture copies of the main command buffer wait in a list
// until the buffer is committed or someone asks for an encoder. Each knows
// the rect of each texture it reads and writes; a new one moves ahead of the
// last ones it has no hazard with (no rect one writes that the other touches)
// and joins the earliest of them that is a kernel of the same function and
// textures, or a group of copies: the regions of a kernel then run in one
// dispatch, and the copies between two textures in one command. So work into
// disjoint regions of a texture waits on nothing. Blends in place into one
// target also join where they overlap (blendInOrder), kept in order per
// pixel by their kernel.

#include "Orvo/Pipelines/OrvoRenderer.h"
#include "platform/gpu/MTLCommandBuffer.h"

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>

enum OrvoAntialiasing : std::int64_t {
    OrvoAntialiasingNone = 0,
    OrvoAntialiasingMultisample4x = 1,
    OrvoAntialiasingMultisample8x = 2,
    OrvoAntialiasingJitter = 3,
};

// What a kernel is handed: textures, samplers and bytes by index, as on an
// encoder; the bytes' alignment is their widest member's (4, or 16 with a
// vector or matrix), the stride of a list of them.
class OrvoKernelArguments {
public:
    static constexpr std::uint32_t kTextures = 8;
    static constexpr std::uint32_t kSamplers = 4;
    void setTexture(const mtl::TexturePtr &texture, std::uint32_t index);
    void setSamplerState(const mtl::SamplerStatePtr &sampler, std::uint32_t index);
    void setBytes(const void *bytes, std::size_t length, std::uint32_t index, std::size_t alignment = 4);

    mtl::TexturePtr textures[kTextures];
    mtl::SamplerStatePtr samplers[kSamplers];
    std::uint8_t bytes[mtl::kMaxInlineBytes] = {};
    std::size_t length = 0;
    std::size_t alignment = 4;
};

// A texture a kernel reads or writes somewhere other than the pixels of its
// compute rect.
struct OrvoKernelReach {
    std::uint32_t index = 0;
    OrvoIntegralRect rect;
};

class OrvoContext {
public:
    using Block = std::function<void(OrvoContext &context)>;
    using ComputeBlock = std::function<void(OrvoKernelArguments &arguments)>;
    using RenderBlock = std::function<void(mtl::RenderCommandEncoder &encoder)>;

    // Runs one pass: the block encodes the frame through the context.
    static void useWithRenderer(const OrvoRendererPtr &renderer, const OrvoMatrix &transformToViewFromModel, std::int64_t antialiasing,
                                std::int64_t minimumQuality, std::int64_t videoQuality, bool waitUntilCompleted, const Block &block);
    ~OrvoContext();
    OrvoContext(const OrvoContext &) = delete;
    OrvoContext &operator=(const OrvoContext &) = delete;

    const mtl::CommandBufferPtr &commandBuffer() const { return m_commandBuffer; }
    const OrvoRendererPtr &renderer() const { return m_renderer; }
    std::int64_t antialiasing() const { return m_antialiasing; }
    std::int64_t minimumQuality() const { return m_minimumQuality; }
    void setMinimumQuality(std::int64_t quality) { m_minimumQuality = quality; }
    std::int64_t resultQuality() const { return m_resultQuality; }
    void setResultQuality(std::int64_t quality) { m_resultQuality = quality; }
    std::int64_t videoQuality() const { return m_videoQuality; }
    void setVideoQuality(std::int64_t quality) { m_videoQuality = quality; }
    const OrvoMatrix &transformToViewFromModel() const { return m_transformToViewFromModel; }
    const OrvoBuffer_ColorPtr &colorScratchBuffer() const { return m_colorScratchBuffer; }
    const OrvoBuffer_DepthPtr &depthScratchBuffer() const { return m_depthScratchBuffer; }
    const OrvoBuffer_ColorPtr &zeroColorBuffer() const { return m_renderer->zeroColorBuffer(); }
    const OrvoBuffer_DepthPtr &zeroDepthBuffer() const { return m_renderer->zeroDepthBuffer(); }
    std::set<KesVideoPlayerPtr> &usedVideoPlayers() { return m_usedVideoPlayers; }
    const std::vector<OrvoIntegralRect> &rectsUsedFromCache() const { return m_rectsUsedFromCache; }
    const std::vector<OrvoIntegralRect> &rectsNotUsedFromCache() const { return m_rectsNotUsedFromCache; }
    const std::shared_ptr<mtl::CommandEncoder> &currentCommandEncoder() const { return m_currentCommandEncoder; }
    // Prefix render passes, by descriptor (compared by attachment, load and store).
    std::size_t numberOfPrefixRenderCommandBuffers() const { return m_prefixRenderCommandBuffers.size(); }
    const std::set<OrvoBufferPtr> &borrowedDirtyBuffers() const { return m_borrowedDirtyBuffers; }

    // Buffers of the renderer's size; nullptr (logged by the lender) when
    // the device cannot make one.
    OrvoBuffer_ColorPtr borrowColorBuffer();
    OrvoBuffer_DepthPtr borrowDepthBuffer();
    OrvoBuffer_ColorPtr borrowDirtyColorBuffer();
    // Siblings drawn one after another: what each borrows (its subtree's
    // buffers too) passes by what the sibling before it borrowed, where
    // another buffer is free, so that neighbours, whose pixels and reaches
    // often meet, draw into other textures and do not wait on each other;
    // every second sibling gets the same textures, so their kernels run as
    // one. Nested: the siblings of every level being drawn count.
    void beginSiblings();
    void nextSibling();
    void endSiblings();
    OrvoBuffer_ColorPtr borrowDirtyColorBufferCapableOfBeingRenderTarget();
    OrvoBuffer_DepthPtr borrowDirtyDepthBuffer();
    OrvoBuffer_ColorPtr borrowDirtyColorMultisampledBuffer();
    void returnBuffer(const OrvoBufferPtr &buffer);
    std::int64_t numberOfBorrowedBuffers() const;
    OrvoBuffer_ColorPtr colorBufferWithDrawable(const mtl::TexturePtr &drawableTexture) const;
    std::uint32_t multisampledBufferSampleCount() const;

    mtl::ComputeCommandEncoderPtr computeCommandEncoder();
    mtl::BlitCommandEncoderPtr blitCommandEncoder();
    mtl::RenderCommandEncoderPtr renderCommandEncoder(const mtl::RenderPassDescriptor &descriptor, bool shouldCommitBeforeAllComputeAndBlitCommands);
    void endEncodingOfCurrentCommandEncoder();
    mtl::BlitCommandEncoderPtr triangleBlitCommandEncoder();

    // Runs the kernel over the compute rect clipped to the target; nothing
    // at all when that is empty. Grows the target's used rect by it. The
    // kernel writes its writable textures and reads the others at the
    // pixels of that rect, unless a reach says where else it touches one.
    void compute(const QString &operation, const OrvoBufferPtr &target, OrvoIntegralRect computeRect, const ComputeBlock &block,
                 const std::vector<OrvoKernelReach> &reaches = {});
    // The source's rect into the target's rect of its size (both inside
    // their textures, copyable by mtl::BlitCommandEncoder).
    void copyTexture(const mtl::TexturePtr &targetTexture, OrvoIntegralRect targetRect, const mtl::TexturePtr &sourceTexture,
                     OrvoIntegralRect sourceRect);
    // The source over the target in place (the target's old pixels read
    // from itself, as BLEND does when it can; scaled by the opacity when
    // asked), clipped to the target. Such blends into one target run
    // together even where they overlap, each pixel taking them in the order
    // they were handed, with a few sources a dispatch.
    void blendInOrder(const OrvoBufferPtr &target, OrvoIntegralRect computeRect, const OrvoBufferPtr &source, bool scaled, float opacity);
    // Records what waits in the list, in its order.
    void flushPendingWork();
    // Off, work is recorded in the order it was handed, each kernel alone
    // (the pictures must be the same either way; for tests and diagnosis).
    static void setBatchesWork(bool batches) { s_batchesWork = batches; }
    static bool batchesWork() { return s_batchesWork; }
    // Kernels handed to compute, and dispatches recorded for them, so far.
    std::uint64_t numberOfKernelsHanded() const { return m_kernelsHanded; }
    std::uint64_t numberOfDispatchesRecorded() const { return m_dispatchesRecorded; }
    // Renders triangles into a scratch region of the rect and copies the
    // region into the target.
    void render(const QString &operation, const OrvoBuffer_ColorPtr &target, OrvoIntegralRect trianglesRect, const RenderBlock &block);
    void render(const QString &operation, const OrvoBuffer_ColorPtr &target, OrvoIntegralRect trianglesRect, bool multisampled, const RenderBlock &block);
    void blitTargetTexture(const mtl::TexturePtr &targetTexture, OrvoIntegralRect targetRect, const mtl::TexturePtr &sourceTexture,
                           OrvoIntegralRect sourceRect);
    void blitAndSynchronizeTargetTexture(const mtl::TexturePtr &targetTexture, const mtl::TexturePtr &sourceTexture);
    void triangleBlitTargetBuffer(const mtl::BufferPtr &targetBuffer, const mtl::BufferPtr &sourceBuffer, std::uint64_t bytes);

    void didUseCacheAtWrongResolution();
    void didUseRectFromCache(OrvoIntegralRect rect) { m_rectsUsedFromCache.push_back(rect); }
    void didNotUseRectFromCache(OrvoIntegralRect rect) { m_rectsNotUsedFromCache.push_back(rect); }
    // A path drawn from a stand-in while its own fill is made aside
    // (OrvoPathFills.h): what holds it is not kept for later frames.
    void didDrawPathStandIn() { ++m_pathStandInsDrawn; }
    std::uint64_t pathStandInsDrawn() const { return m_pathStandInsDrawn; }

private:
    OrvoContext(const OrvoRendererPtr &renderer, const OrvoMatrix &transformToViewFromModel, std::int64_t antialiasing, std::int64_t minimumQuality,
                std::int64_t videoQuality);
    // Whether every buffer the pass needs from the start could be made.
    bool hasItsBuffers() const;
    void commit(bool waitUntilCompleted);
    // Hands the device the triangle uploads and the prefix passes recorded
    // so far, once the atlas has gone on to a later texture: the earlier
    // ones take no more regions, so the device draws them while the rest of the frame is
    // recorded (the main command buffer, which reads them, comes after).
    void commitFullAtlasPasses(const OrvoBuffer_ColorPtr &next);
    void commitTriangleUploadsAndPrefixPasses();
    OrvoBuffer_ColorPtr borrowDirtyColor(std::uint32_t sampleCount, bool renderTarget);
    // What the siblings being drawn borrowed before, and noting a borrow.
    const std::vector<const OrvoBuffer *> &passedBy();
    void didBorrow(const OrvoBuffer *buffer);

    struct PendingEntry;
    struct PendingCopy;
    struct PendingWork;
    // What the walk back through the waiting work looks at first: a bit
    // per texture (shared by every 64th) the work touches and writes, and
    // its kind.
    struct PendingSummary {
        std::uint64_t touched = 0;
        std::uint64_t written = 0;
        const void *pipeline = nullptr;
        bool copy = false;
        bool list = false;
        bool ordered = false;
        const void *target = nullptr;
    };
    void addPendingWork(std::unique_ptr<PendingWork> work);
    std::uint64_t textureBit(const mtl::Texture *texture);
    std::unique_ptr<PendingWork> newPendingWork();
    void recyclePendingWork(std::unique_ptr<PendingWork> work);
    void recordPendingWork();
    void recordBlendsInOrder(PendingWork &work);
    mtl::ComputeCommandEncoderPtr recordComputeEncoder();
    mtl::BlitCommandEncoderPtr recordBlitEncoder();

    struct PrefixPass {
        mtl::CommandBufferPtr commandBuffer;
        mtl::RenderCommandEncoderPtr encoder;
    };

    mtl::CommandBufferPtr m_commandBuffer;
    OrvoRendererPtr m_renderer;
    std::int64_t m_antialiasing = 0;
    std::int64_t m_minimumQuality = 0;
    std::int64_t m_resultQuality = 1;
    std::int64_t m_videoQuality = 0;
    std::uint64_t m_pathStandInsDrawn = 0;
    OrvoBuffer_ColorPtr m_colorScratchBuffer;
    OrvoBuffer_DepthPtr m_depthScratchBuffer;
    struct SiblingBorrows {
        std::vector<const OrvoBuffer *> before;
        std::vector<const OrvoBuffer *> now;
    };
    std::vector<SiblingBorrows> m_siblings;
    std::set<KesVideoPlayerPtr> m_usedVideoPlayers;
    std::vector<OrvoIntegralRect> m_rectsUsedFromCache;
    std::vector<OrvoIntegralRect> m_rectsNotUsedFromCache;
    std::shared_ptr<mtl::CommandEncoder> m_currentCommandEncoder;
    bool m_hasCurrentRenderPassDescriptor = false;
    mtl::RenderPassDescriptor m_currentRenderPassDescriptor;
    // In the order the descriptors were first used, which is the commit order.
    std::vector<mtl::RenderPassDescriptor> m_prefixOrder;
    std::unordered_map<mtl::RenderPassDescriptor, PrefixPass, mtl::RenderPassDescriptorHash> m_prefixRenderCommandBuffers;
    mtl::CommandBufferPtr m_triangleBlitCommandBuffer;
    // The atlas texture the last render drew into.
    const OrvoBuffer *m_lastAtlasBuffer = nullptr;
    mtl::BlitCommandEncoderPtr m_triangleBlitCommandEncoder;
    std::set<OrvoBufferPtr> m_borrowedDirtyBuffers;
    OrvoMatrix m_transformToViewFromModel;
    std::vector<std::unique_ptr<PendingWork>> m_pending;
    std::vector<PendingSummary> m_summaries;
    std::unordered_map<const mtl::Texture *, std::uint64_t> m_textureBits;
    // Scratch of the recording, kept so that each flush allocates nothing.
    std::vector<std::uint32_t> m_groupTable;
    std::vector<std::uint8_t> m_settingsTable;
    std::vector<std::uint32_t> m_tileTable;
    std::vector<mtl::BlitCommandEncoder::TextureCopyRegion> m_copyRegions;
    std::vector<std::unique_ptr<PendingWork>> m_spareWork;
    static bool s_batchesWork;
    std::uint64_t m_kernelsHanded = 0;
    std::uint64_t m_dispatchesRecorded = 0;
};
