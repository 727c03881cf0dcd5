#include "Orvo/Device/OrvoContext.h"

#include "Orvo/Operations/OrvoOperations.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"

#include "platform/gpu/MTLLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

bool OrvoContext::s_batchesWork = true;

struct OrvoContext_Touch {
    const mtl::Texture *texture = nullptr;
    OrvoIntegralRect rect;
    bool writes = false;
};

// Which 32 × 32 cells of a texture rects meet, one bit a cell row by row:
// most looks at far work end at a word or two of them.
class OrvoContext_Cells {
public:
    static constexpr std::int32_t kCell = 32;
    void add(const mtl::Texture &texture, OrvoIntegralRect rect)
    {
        if (m_bits.empty()) {
            m_across = (std::int32_t(texture.width()) + kCell - 1) / kCell;
            m_down = (std::int32_t(texture.height()) + kCell - 1) / kCell;
            m_bits.assign((std::size_t(m_across) * std::size_t(m_down) + 63) / 64, 0);
        }
        visit(rect, [&](std::size_t bit) {
            m_bits[bit / 64] |= std::uint64_t(1) << (bit % 64);
            return false;
        });
    }
    // Without cells (none added) any rect may meet.
    bool meets(OrvoIntegralRect rect) const
    {
        return m_bits.empty() || visit(rect, [&](std::size_t bit) { return (m_bits[bit / 64] >> (bit % 64) & 1) != 0; });
    }

private:
    // Calls the visitor for each cell the rect meets inside the texture until it answers true.
    template <typename Visitor> bool visit(OrvoIntegralRect rect, const Visitor &visitor) const
    {
        if (OrvoIntegralRectIsEmpty(rect)) return false;
        const std::int32_t x0 = std::max(rect.minX, 0) / kCell, y0 = std::max(rect.minY, 0) / kCell;
        const std::int32_t x1 = std::min((std::max(rect.maxX, 1) - 1) / kCell, m_across - 1);
        const std::int32_t y1 = std::min((std::max(rect.maxY, 1) - 1) / kCell, m_down - 1);
        for (std::int32_t y = y0; y <= y1; ++y)
            for (std::int32_t x = x0; x <= x1; ++x)
                if (visitor(std::size_t(y) * std::size_t(m_across) + std::size_t(x))) return true;
        return false;
    }
    std::vector<std::uint64_t> m_bits;
    std::int32_t m_across = 0;
    std::int32_t m_down = 0;
};

// What work touches of one texture: the rects it reads and writes, their
// bounds and cells.
struct OrvoContext_TextureTouches {
    const mtl::Texture *texture = nullptr;
    OrvoIntegralRect readBounds = OrvoIntegralRectNull();
    OrvoIntegralRect writeBounds = OrvoIntegralRectNull();
    OrvoContext_Cells readCells;
    OrvoContext_Cells writeCells;
    std::vector<OrvoIntegralRect> reads;
    std::vector<OrvoIntegralRect> writes;
};

struct OrvoContext::PendingEntry {
    OrvoIntegralRect rect;
    std::uint8_t bytes[mtl::kMaxInlineBytes] = {};
    std::size_t length = 0;
};

struct OrvoContext::PendingCopy {
    mtl::TexturePtr source;
    mtl::TexturePtr target;
    mtl::BlitCommandEncoder::TextureCopyRegion region;
};

// A kernel with the regions it runs over, or a group of copies, and the
// rects it touches.
struct OrvoContext::PendingWork {
    mtl::ComputePipelineStatePtr pipeline;
    QString label;
    OrvoKernelArguments arguments;
    bool list = false;
    // Blends in place into one target (the last texture), in order where
    // they overlap (blendInOrder).
    bool ordered = false;
    std::vector<PendingEntry> entries;
    std::vector<PendingCopy> copies;
    std::vector<OrvoContext_Touch> touches;
    std::vector<OrvoContext_TextureTouches> byTexture;
};

OrvoContext::OrvoContext(const OrvoRendererPtr &renderer, const OrvoMatrix &transformToViewFromModel, std::int64_t antialiasing,
                         std::int64_t minimumQuality, std::int64_t videoQuality)
    : m_renderer(renderer),
      m_antialiasing(antialiasing),
      m_minimumQuality(minimumQuality),
      m_videoQuality(videoQuality),
      m_transformToViewFromModel(transformToViewFromModel)
{
    m_commandBuffer = renderer->commandQueue()->commandBuffer();
    m_commandBuffer->setLabel(QStringLiteral("OrvoCommandBuffer"));
    m_colorScratchBuffer = borrowDirtyColorBuffer();
    m_depthScratchBuffer = borrowDirtyDepthBuffer();
    if (!renderer->zeroColorBuffer()) {
        if (OrvoBuffer_ColorPtr zero = borrowColorBuffer()) {
            renderer->setZeroColorBuffer(zero);
            zero->setUsedRect(zero->totalRect());
        }
    }
    if (!renderer->zeroDepthBuffer()) {
        if (OrvoBuffer_DepthPtr zero = borrowDepthBuffer()) {
            renderer->setZeroDepthBuffer(zero);
            zero->setUsedRect(zero->totalRect());
        }
    }
}

OrvoContext::~OrvoContext()
{
    if (m_colorScratchBuffer) returnBuffer(m_colorScratchBuffer);
    if (m_depthScratchBuffer) returnBuffer(m_depthScratchBuffer);
}

bool OrvoContext::hasItsBuffers() const
{
    return m_colorScratchBuffer && m_depthScratchBuffer && m_renderer->zeroColorBuffer() && m_renderer->zeroDepthBuffer();
}

void OrvoContext::useWithRenderer(const OrvoRendererPtr &renderer, const OrvoMatrix &transformToViewFromModel, std::int64_t antialiasing,
                                  std::int64_t minimumQuality, std::int64_t videoQuality, bool waitUntilCompleted, const Block &block)
{
    OrvoContext context(renderer, transformToViewFromModel, antialiasing, minimumQuality, videoQuality);
    const std::int64_t oldAtlasBufferCount = std::int64_t(renderer->atlas()->bufferCount());
    const std::int64_t oldCacheBufferCount = std::int64_t(renderer->cache()->bufferCount());
    const std::int64_t oldBorrowedBufferCount = context.numberOfBorrowedBuffers();
    renderer->atlas()->removeAllRects();
    // One moment per pass: triangles and gradients unread for many passes
    // can go once their caches pass their bound.
    renderer->resourceContext()->incrementMomentAndResetStats();
    if (context.hasItsBuffers()) {
        block(context);
    } else {
        // Exhausted memory or a size past the device's limit: nothing is
        // drawn, and the next pass borrows again.
        KesLog("Unable to render: the device could not make the textures of a %d x %d pass", int(renderer->size().width),
               int(renderer->size().height));
    }
    renderer->atlas()->removeUnusedBuffers();
    context.commit(waitUntilCompleted);
    KES_ASSERT_TEXT(context.numberOfBorrowedBuffers() - std::int64_t(renderer->atlas()->bufferCount()) - std::int64_t(renderer->cache()->bufferCount())
                        == oldBorrowedBufferCount - oldAtlasBufferCount - oldCacheBufferCount,
                    "context.numberOfBorrowedBuffers - renderer.atlas.bufferCount - renderer.cache.bufferCount == oldBorrowedBufferCount - "
                    "oldAtlasBufferCount - oldCacheBufferCount");
}

void OrvoContext::commit(bool waitUntilCompleted)
{
    if (m_triangleBlitCommandBuffer) {
        m_triangleBlitCommandEncoder->endEncoding();
        m_triangleBlitCommandBuffer->commit();
    }
    for (const mtl::RenderPassDescriptor &descriptor : m_prefixOrder) {
        PrefixPass &prefix = m_prefixRenderCommandBuffers.at(descriptor);
        prefix.encoder->endEncoding();
        prefix.commandBuffer->commit();
    }
    flushPendingWork();
    endEncodingOfCurrentCommandEncoder();
    m_commandBuffer->commit();
    if (waitUntilCompleted) m_commandBuffer->waitUntilCompleted();
}

// MARK: - Kernel arguments

void OrvoKernelArguments::setTexture(const mtl::TexturePtr &texture, std::uint32_t index)
{
    KES_ASSERT(index < kTextures, "Texture index %d past %d", int(index), int(kTextures - 1));
    textures[index] = texture;
}

void OrvoKernelArguments::setSamplerState(const mtl::SamplerStatePtr &sampler, std::uint32_t index)
{
    KES_ASSERT(index < kSamplers, "Sampler index %d past %d", int(index), int(kSamplers - 1));
    samplers[index] = sampler;
}

void OrvoKernelArguments::setBytes(const void *source, std::size_t count, std::uint32_t index, std::size_t widest)
{
    KES_ASSERT(index == 0 && count <= sizeof bytes, "Kernel bytes go to index 0, at most %ld", long(sizeof bytes));
    std::memcpy(bytes, source, count);
    length = count;
    alignment = widest;
}

// MARK: - Buffers

OrvoBuffer_ColorPtr OrvoContext::borrowColorBuffer()
{
    OrvoBuffer_ColorPtr buffer = m_renderer->bufferLender()->borrowColorBufferWithSize(m_renderer->size(), 1, false, false, m_renderer, passedBy());
    if (!buffer) return nullptr;
    didBorrow(buffer.get());
    FILL_RECT(buffer, buffer->usedRect(), OrvoFloat4Make(0, 0, 0, 0), *this);
    buffer->setUsedRect(OrvoIntegralRectNull());
    return buffer;
}

void OrvoContext::beginSiblings() { m_siblings.emplace_back(); }

void OrvoContext::nextSibling()
{
    SiblingBorrows &siblings = m_siblings.back();
    siblings.before.swap(siblings.now);
    siblings.now.clear();
}

void OrvoContext::endSiblings() { m_siblings.pop_back(); }

const std::vector<const OrvoBuffer *> &OrvoContext::passedBy()
{
    m_passedBy.clear();
    for (const SiblingBorrows &siblings : m_siblings) m_passedBy.insert(m_passedBy.end(), siblings.before.begin(), siblings.before.end());
    return m_passedBy;
}

void OrvoContext::didBorrow(const OrvoBuffer *buffer)
{
    for (SiblingBorrows &siblings : m_siblings) siblings.now.push_back(buffer);
}

OrvoBuffer_DepthPtr OrvoContext::borrowDepthBuffer()
{
    OrvoBuffer_DepthPtr buffer = m_renderer->bufferLender()->borrowDepthBufferWithSize(m_renderer->size(), false, m_renderer, passedBy());
    if (!buffer) return nullptr;
    didBorrow(buffer.get());
    FILL_DEPTH_RECT(buffer, buffer->usedRect(), -std::numeric_limits<float>::infinity(), *this);
    buffer->setUsedRect(OrvoIntegralRectNull());
    return buffer;
}

OrvoBuffer_ColorPtr OrvoContext::borrowDirtyColor(std::uint32_t sampleCount, bool renderTarget)
{
    OrvoBuffer_ColorPtr buffer =
        m_renderer->bufferLender()->borrowColorBufferWithSize(m_renderer->size(), sampleCount, renderTarget, true, m_renderer, passedBy());
    if (!buffer) return nullptr;
    didBorrow(buffer.get());
    buffer->setUsedRect(OrvoIntegralRectNull());
    m_borrowedDirtyBuffers.insert(buffer);
    return buffer;
}

OrvoBuffer_ColorPtr OrvoContext::borrowDirtyColorBuffer() { return borrowDirtyColor(1, false); }

OrvoBuffer_ColorPtr OrvoContext::borrowDirtyColorBufferCapableOfBeingRenderTarget() { return borrowDirtyColor(1, true); }

OrvoBuffer_ColorPtr OrvoContext::borrowDirtyColorMultisampledBuffer()
{
    OrvoBuffer_ColorPtr result = borrowDirtyColor(multisampledBufferSampleCount(), true);
    if (result) KES_ASSERT_TEXT(result->texture()->sampleCount() > 1, "result.texture.sampleCount > 1");
    return result;
}

OrvoBuffer_DepthPtr OrvoContext::borrowDirtyDepthBuffer()
{
    OrvoBuffer_DepthPtr buffer = m_renderer->bufferLender()->borrowDepthBufferWithSize(m_renderer->size(), true, m_renderer, passedBy());
    if (!buffer) return nullptr;
    didBorrow(buffer.get());
    buffer->setUsedRect(OrvoIntegralRectNull());
    m_borrowedDirtyBuffers.insert(buffer);
    return buffer;
}

void OrvoContext::returnBuffer(const OrvoBufferPtr &buffer)
{
    KES_ASSERT_TEXT(buffer != nullptr, "buffer != nil");
    if (m_borrowedDirtyBuffers.erase(buffer) > 0) buffer->setUsedRect(buffer->totalRect());
    m_renderer->bufferLender()->returnBuffer(buffer, m_renderer);
}

std::int64_t OrvoContext::numberOfBorrowedBuffers() const { return m_renderer->bufferLender()->numberOfBorrowedBuffersForClient(m_renderer); }

OrvoBuffer_ColorPtr OrvoContext::colorBufferWithDrawable(const mtl::TexturePtr &drawableTexture) const
{
    return m_renderer->bufferLender()->colorBufferWithDrawable(drawableTexture);
}

std::uint32_t OrvoContext::multisampledBufferSampleCount() const
{
    if (m_antialiasing == OrvoAntialiasingMultisample8x) return 8;
    if (m_antialiasing == OrvoAntialiasingMultisample4x) return 4;
    KES_FAIL("Multisampled buffers are only supported for Multisample8x and Multisample4x antialiasing");
}

// MARK: - Encoders

// What waits in the list goes first, so that the caller's commands follow it.
mtl::ComputeCommandEncoderPtr OrvoContext::computeCommandEncoder()
{
    flushPendingWork();
    return recordComputeEncoder();
}

mtl::BlitCommandEncoderPtr OrvoContext::blitCommandEncoder()
{
    flushPendingWork();
    return recordBlitEncoder();
}

mtl::RenderCommandEncoderPtr OrvoContext::renderCommandEncoder(const mtl::RenderPassDescriptor &descriptor, bool shouldCommitBeforeAllComputeAndBlitCommands)
{
    if (shouldCommitBeforeAllComputeAndBlitCommands) {
        const auto found = m_prefixRenderCommandBuffers.find(descriptor);
        if (found != m_prefixRenderCommandBuffers.end()) return found->second.encoder;
        PrefixPass prefix;
        prefix.commandBuffer = m_renderer->commandQueue()->commandBuffer();
        prefix.encoder = prefix.commandBuffer->renderCommandEncoder(descriptor);
        m_prefixRenderCommandBuffers.emplace(descriptor, prefix);
        m_prefixOrder.push_back(descriptor);
        return prefix.encoder;
    }
    flushPendingWork();
    if (m_hasCurrentRenderPassDescriptor && descriptor == m_currentRenderPassDescriptor) {
        if (auto render = std::dynamic_pointer_cast<mtl::RenderCommandEncoder>(m_currentCommandEncoder)) return render;
    }
    endEncodingOfCurrentCommandEncoder();
    mtl::RenderCommandEncoderPtr encoder = m_commandBuffer->renderCommandEncoder(descriptor);
    m_currentCommandEncoder = encoder;
    m_currentRenderPassDescriptor = descriptor;
    m_hasCurrentRenderPassDescriptor = true;
    return encoder;
}

void OrvoContext::endEncodingOfCurrentCommandEncoder()
{
    flushPendingWork();
    if (m_currentCommandEncoder) m_currentCommandEncoder->endEncoding();
    m_currentCommandEncoder = nullptr;
    m_hasCurrentRenderPassDescriptor = false;
}

mtl::BlitCommandEncoderPtr OrvoContext::triangleBlitCommandEncoder()
{
    if (!m_triangleBlitCommandBuffer) {
        m_triangleBlitCommandBuffer = m_renderer->commandQueue()->commandBuffer();
        m_triangleBlitCommandEncoder = m_triangleBlitCommandBuffer->blitCommandEncoder();
    }
    return m_triangleBlitCommandEncoder;
}

// MARK: - Dispatch

void OrvoContext::compute(const QString &operation, const OrvoBufferPtr &target, OrvoIntegralRect computeRect, const ComputeBlock &block,
                          const std::vector<OrvoKernelReach> &reaches)
{
    const OrvoIntegralRect rect = OrvoIntegralRectIntersection(target->totalRect(), computeRect);
    if (OrvoIntegralRectIsEmpty(rect)) return;
    std::unique_ptr<PendingWork> work = newPendingWork();
    work->pipeline = m_renderer->computePipelineStateForOperation(operation);
    work->label = operation;
    block(work->arguments);
    target->addToUsedRect(rect);
    ++m_kernelsHanded;
    // Kernels reading their settings from a list run as one region of a
    // dispatch; the others (one thread per line) have their bytes pushed.
    work->list = work->pipeline->hasBuffer(0) && work->pipeline->hasBuffer(1);
    for (std::uint32_t index = 0; index < OrvoKernelArguments::kTextures; ++index) {
        const mtl::TexturePtr &texture = work->arguments.textures[index];
        if (!texture) continue;
        const bool writes = work->pipeline->writesTexture(index);
        OrvoIntegralRect touched = rect;
        for (const OrvoKernelReach &reach : reaches)
            if (reach.index == index) touched = reach.rect;
        work->touches.push_back({texture.get(), touched, writes});
    }
    PendingEntry entry;
    entry.rect = rect;
    entry.length = work->arguments.length;
    std::memcpy(entry.bytes, work->arguments.bytes, entry.length);
    work->entries.push_back(entry);
    addPendingWork(std::move(work));
}

void OrvoContext::copyTexture(const mtl::TexturePtr &targetTexture, OrvoIntegralRect targetRect, const mtl::TexturePtr &sourceTexture,
                              OrvoIntegralRect sourceRect)
{
    if (OrvoIntegralRectIsEmpty(targetRect)) return;
    std::unique_ptr<PendingWork> work = newPendingWork();
    work->copies.push_back({sourceTexture, targetTexture,
                            mtl::BlitCommandEncoder::TextureCopyRegion{
                                mtl::Origin{std::uint32_t(sourceRect.minX), std::uint32_t(sourceRect.minY), 0},
                                mtl::Size{std::uint32_t(OrvoIntegralRectWidth(sourceRect)), std::uint32_t(OrvoIntegralRectHeight(sourceRect)), 1},
                                mtl::Origin{std::uint32_t(targetRect.minX), std::uint32_t(targetRect.minY), 0}}});
    work->touches.push_back({sourceTexture.get(), sourceRect, false});
    work->touches.push_back({targetTexture.get(), targetRect, true});
    addPendingWork(std::move(work));
}

namespace {

// A blend in order as its kernel reads it (operationBlendInOrder): its rect,
// its source's used rect, the source's texture index, whether it is scaled
// and by what.
struct OrvoContext_OrderedLayer {
    std::int32_t rect[4];
    std::int32_t sourceUsed[4];
    std::int32_t source;
    std::int32_t scaled;
    float opacity;
};
constexpr std::uint32_t kOrvoContextOrderedSources = OrvoKernelArguments::kTextures - 1;

// The texture index of the source among a blend in order's, added where
// there is room; kOrvoContextOrderedSources when there is none.
std::uint32_t orvoContextOrderedSource(OrvoKernelArguments &arguments, const mtl::TexturePtr &source, bool adds)
{
    for (std::uint32_t index = 0; index < kOrvoContextOrderedSources; ++index) {
        if (arguments.textures[index] == source) return index;
        if (!arguments.textures[index]) {
            if (adds) arguments.textures[index] = source;
            return index;
        }
    }
    return kOrvoContextOrderedSources;
}

} // namespace

void OrvoContext::blendInOrder(const OrvoBufferPtr &target, OrvoIntegralRect computeRect, const OrvoBufferPtr &source, bool scaled, float opacity)
{
    const OrvoIntegralRect rect = OrvoIntegralRectIntersection(target->totalRect(), computeRect);
    if (OrvoIntegralRectIsEmpty(rect)) return;
    KES_ASSERT_TEXT(source->texture() != target->texture(), "source.texture != target.texture");
    std::unique_ptr<PendingWork> work = newPendingWork();
    work->pipeline = m_renderer->computePipelineStateForOperation(QStringLiteral("operationBlendInOrder"));
    work->label = QStringLiteral("operationBlendInOrder");
    work->ordered = true;
    work->arguments.textures[0] = source->texture();
    work->arguments.textures[kOrvoContextOrderedSources] = target->texture();
    target->addToUsedRect(rect);
    ++m_kernelsHanded;
    work->touches.push_back({source->texture().get(), rect, false});
    work->touches.push_back({target->texture().get(), rect, true});
    const OrvoIntegralRect used = source->usedRect();
    const OrvoContext_OrderedLayer layer{{rect.minX, rect.minY, rect.maxX, rect.maxY}, {used.minX, used.minY, used.maxX, used.maxY}, 0, scaled ? 1 : 0, opacity};
    PendingEntry entry;
    entry.rect = rect;
    entry.length = sizeof layer;
    std::memcpy(entry.bytes, &layer, sizeof layer);
    work->entries.push_back(entry);
    addPendingWork(std::move(work));
}

namespace {

void orvoContextAddTouches(std::vector<OrvoContext_TextureTouches> &byTexture, const std::vector<OrvoContext_Touch> &touches)
{
    for (const OrvoContext_Touch &touch : touches) {
        auto found = std::find_if(byTexture.begin(), byTexture.end(), [&](const OrvoContext_TextureTouches &t) { return t.texture == touch.texture; });
        if (found == byTexture.end()) {
            byTexture.emplace_back();
            byTexture.back().texture = touch.texture;
            found = byTexture.end() - 1;
        }
        // Cells only for the rects of work that many joined: for a few
        // rects the rects themselves are quicker to look at.
        constexpr std::size_t kCellsPast = 8;
        const auto add = [&](std::vector<OrvoIntegralRect> &rects, OrvoIntegralRect &bounds, OrvoContext_Cells &cells) {
            rects.push_back(touch.rect);
            bounds = OrvoIntegralRectUnion(bounds, touch.rect);
            if (rects.size() == kCellsPast) {
                for (const OrvoIntegralRect &rect : rects) cells.add(*touch.texture, rect);
            } else if (rects.size() > kCellsPast) {
                cells.add(*touch.texture, touch.rect);
            }
        };
        if (touch.writes)
            add(found->writes, found->writeBounds, found->writeCells);
        else
            add(found->reads, found->readBounds, found->readCells);
    }
}

bool orvoContextMeetsAny(OrvoIntegralRect rect, OrvoIntegralRect bounds, const OrvoContext_Cells &cells, const std::vector<OrvoIntegralRect> &rects)
{
    if (!OrvoIntegralRectIntersects(rect, bounds) || !cells.meets(rect)) return false;
    return std::any_of(rects.begin(), rects.end(), [&](OrvoIntegralRect r) { return OrvoIntegralRectIntersects(rect, r); });
}

// Whether the new work writes a rect the earlier one touches or touches one
// it writes.
bool orvoContextTouchesConflict(const std::vector<OrvoContext_Touch> &touches, const std::vector<OrvoContext_TextureTouches> &earlier)
{
    for (const OrvoContext_Touch &x : touches) {
        for (const OrvoContext_TextureTouches &y : earlier) {
            if (y.texture != x.texture) continue;
            if (orvoContextMeetsAny(x.rect, y.writeBounds, y.writeCells, y.writes)) return true;
            if (x.writes && orvoContextMeetsAny(x.rect, y.readBounds, y.readCells, y.reads)) return true;
        }
    }
    return false;
}

bool orvoContextSameKernel(const OrvoKernelArguments &a, const OrvoKernelArguments &b)
{
    for (std::uint32_t index = 0; index < OrvoKernelArguments::kTextures; ++index)
        if (a.textures[index] != b.textures[index]) return false;
    for (std::uint32_t index = 0; index < OrvoKernelArguments::kSamplers; ++index)
        if (a.samplers[index] != b.samplers[index]) return false;
    return a.length == b.length && a.alignment == b.alignment;
}

} // namespace

std::uint64_t OrvoContext::textureBit(const mtl::Texture *texture)
{
    const auto found = m_textureBits.find(texture);
    if (found != m_textureBits.end()) return found->second;
    const std::uint64_t bit = std::uint64_t(1) << (m_textureBits.size() % 64);
    m_textureBits.emplace(texture, bit);
    return bit;
}

void OrvoContext::addPendingWork(std::unique_ptr<PendingWork> work)
{
    // Back through the list while nothing there has a hazard with the new
    // work; the earliest work of its kind on the way takes it in (the
    // further back work goes, the further back what follows it can go).
    // Past the bound the walk costs more than a dispatch would save. Each
    // step first looks at the work's summary (a bit per texture it touches
    // and writes, its kind), so that the rects are looked at only where
    // the two share a texture one of them writes.
    constexpr std::size_t kBound = 1024;
    PendingSummary summary;
    summary.copy = !work->copies.empty();
    summary.list = work->list;
    summary.pipeline = work->pipeline.get();
    summary.ordered = work->ordered;
    if (work->ordered) summary.target = work->arguments.textures[kOrvoContextOrderedSources].get();
    for (const OrvoContext_Touch &touch : work->touches) {
        const std::uint64_t bit = textureBit(touch.texture);
        summary.touched |= bit;
        if (touch.writes) summary.written |= bit;
    }
    std::size_t steps = 0;
    std::size_t joined = m_pending.size();
    // Blends in order into one target take each other in even where they
    // overlap (the only hazard between them, as their sources are not the
    // target): the kernel keeps their order at each pixel.
    const auto takesInOrder = [&](std::size_t i) {
        const PendingSummary &earlier = m_summaries[i];
        return summary.ordered && earlier.ordered && earlier.target == summary.target
               && orvoContextOrderedSource(m_pending[i]->arguments, work->arguments.textures[0], false) < kOrvoContextOrderedSources;
    };
    for (std::size_t i = m_pending.size(); s_batchesWork && i-- > 0 && steps < kBound; ++steps) {
        const PendingSummary &earlier = m_summaries[i];
        if (((summary.touched & earlier.written) | (summary.written & earlier.touched)) != 0
            && orvoContextTouchesConflict(work->touches, m_pending[i]->byTexture)) {
            if (takesInOrder(i)) joined = i;
            break;
        }
        const bool sameKind = summary.copy      ? earlier.copy
                              : summary.ordered ? takesInOrder(i)
                                                : (!earlier.copy && earlier.list && summary.list && earlier.pipeline == summary.pipeline
                                                   && orvoContextSameKernel(m_pending[i]->arguments, work->arguments));
        if (sameKind) joined = i;
    }
    if (joined < m_pending.size()) {
        PendingWork &into = *m_pending[joined];
        if (work->ordered) {
            // Its source's index among the blends' textures.
            const std::int32_t index = std::int32_t(orvoContextOrderedSource(into.arguments, work->arguments.textures[0], true));
            std::memcpy(work->entries.front().bytes + offsetof(OrvoContext_OrderedLayer, source), &index, sizeof index);
        }
        m_summaries[joined].touched |= summary.touched;
        m_summaries[joined].written |= summary.written;
        orvoContextAddTouches(into.byTexture, work->touches);
        into.entries.insert(into.entries.end(), work->entries.begin(), work->entries.end());
        into.copies.insert(into.copies.end(), work->copies.begin(), work->copies.end());
        recyclePendingWork(std::move(work));
        return;
    }
    orvoContextAddTouches(work->byTexture, work->touches);
    m_pending.push_back(std::move(work));
    m_summaries.push_back(summary);
}

void OrvoContext::flushPendingWork()
{
    if (m_pending.empty()) return;
    recordPendingWork();
}

void OrvoContext::recordPendingWork()
{
    std::vector<std::unique_ptr<PendingWork>> pending;
    pending.swap(m_pending);
    m_summaries.clear();
    for (std::unique_ptr<PendingWork> &item : pending) {
        PendingWork &work = *item;
        if (!work.copies.empty()) {
            // The copies of a group touch disjoint rects: one command per
            // pair of textures.
            std::vector<bool> done(work.copies.size(), false);
            for (std::size_t c = 0; c < work.copies.size(); ++c) {
                if (done[c]) continue;
                m_copyRegions.clear();
                for (std::size_t d = c; d < work.copies.size(); ++d) {
                    if (done[d] || work.copies[d].source != work.copies[c].source || work.copies[d].target != work.copies[c].target) continue;
                    m_copyRegions.push_back(work.copies[d].region);
                    done[d] = true;
                }
                recordBlitEncoder()->copyFromTexture(work.copies[c].source, work.copies[c].target, m_copyRegions);
            }
            continue;
        }
        if (work.ordered) {
            recordBlendsInOrder(work);
            ++m_dispatchesRecorded;
            continue;
        }
        const mtl::ComputeCommandEncoderPtr encoder = recordComputeEncoder();
        encoder->setComputePipelineState(work.pipeline);
        encoder->setLabel(work.label);
        for (std::uint32_t index = 0; index < OrvoKernelArguments::kTextures; ++index)
            if (work.arguments.textures[index]) encoder->setTexture(work.arguments.textures[index], index);
        for (std::uint32_t index = 0; index < OrvoKernelArguments::kSamplers; ++index)
            if (work.arguments.samplers[index]) encoder->setSamplerState(work.arguments.samplers[index], index);
        const std::uint32_t w = work.pipeline->threadExecutionWidth();
        const std::uint32_t h = work.pipeline->threadgroupHeight();
        if (work.list) {
            // Each group's region and its column and row there; the rows of
            // the dispatch padded with groups naming the count. The table
            // and the settings go to the command buffer's own memory, which
            // its queue hands on once it has completed.
            std::vector<std::uint32_t> &groups = m_groupTable;
            groups.clear();
            const std::uint32_t count = std::uint32_t(work.entries.size());
            for (std::uint32_t e = 0; e < count; ++e) {
                const PendingEntry &entry = work.entries[e];
                const std::uint32_t groupsAcross = (std::uint32_t(OrvoIntegralRectWidth(entry.rect)) + w - 1) / w;
                const std::uint32_t groupsDown = (std::uint32_t(OrvoIntegralRectHeight(entry.rect)) + h - 1) / h;
                for (std::uint32_t y = 0; y < groupsDown; ++y)
                    for (std::uint32_t x = 0; x < groupsAcross; ++x) groups.insert(groups.end(), {e, y << 16 | x});
            }
            constexpr std::uint32_t kMostGroupsAcross = 65535;
            const std::uint32_t total = std::uint32_t(groups.size() / 2);
            const std::uint32_t across = std::min(total, kMostGroupsAcross);
            const std::uint32_t rows = (total + across - 1) / across;
            groups.resize(std::size_t(across) * rows * 2, 0);
            for (std::size_t g = std::size_t(total) * 2; g < groups.size(); g += 2) groups[g] = count;
            const std::size_t stride = (std::max<std::size_t>(work.arguments.length, 4) + work.arguments.alignment - 1) / work.arguments.alignment
                                     * work.arguments.alignment;
            m_settingsTable.assign(stride * work.entries.size(), 0);
            for (std::size_t e = 0; e < work.entries.size(); ++e)
                std::memcpy(m_settingsTable.data() + e * stride, work.entries[e].bytes, work.entries[e].length);
            encoder->setBufferBytes(groups.data(), groups.size() * sizeof(std::uint32_t), 0);
            encoder->setBufferBytes(m_settingsTable.data(), m_settingsTable.size(), 1);
            const std::uint32_t list[2] = {count, across};
            encoder->setBytes(list, sizeof list, 0);
            encoder->dispatchThreads(mtl::Size{across * w, rows * h, 1});
        } else {
            // The kernels' local size is fixed in their code; whole groups cover the rect.
            const PendingEntry &entry = work.entries.front();
            if (entry.length > 0) encoder->setBytes(entry.bytes, (entry.length + 3) / 4 * 4, 0);
            const std::uint32_t width = std::uint32_t(OrvoIntegralRectWidth(entry.rect));
            const std::uint32_t height = std::uint32_t(OrvoIntegralRectHeight(entry.rect));
            encoder->dispatchThreads(mtl::Size{(width + w - 1) / w * w, (height + h - 1) / h * h, 1});
        }
        ++m_dispatchesRecorded;
    }
    for (std::unique_ptr<PendingWork> &item : pending) recyclePendingWork(std::move(item));
}

// One dispatch over the 8 × 8 tiles the blends meet, each tile with the list
// of the blends meeting it, in the order they were handed.
void OrvoContext::recordBlendsInOrder(PendingWork &work)
{
    const std::uint32_t w = work.pipeline->threadExecutionWidth();
    const std::uint32_t h = work.pipeline->threadgroupHeight();
    OrvoIntegralRect bounds = OrvoIntegralRectNull();
    for (const PendingEntry &entry : work.entries) bounds = OrvoIntegralRectUnion(bounds, entry.rect);
    const std::uint32_t x0 = std::uint32_t(bounds.minX) / w, y0 = std::uint32_t(bounds.minY) / h;
    const std::uint32_t across = (std::uint32_t(bounds.maxX) + w - 1) / w - x0, down = (std::uint32_t(bounds.maxY) + h - 1) / h - y0;
    const auto visit = [&](const OrvoIntegralRect &rect, const auto &visitor) {
        for (std::uint32_t y = std::uint32_t(rect.minY) / h; y < (std::uint32_t(rect.maxY) + h - 1) / h; ++y)
            for (std::uint32_t x = std::uint32_t(rect.minX) / w; x < (std::uint32_t(rect.maxX) + w - 1) / w; ++x)
                visitor(std::size_t(y - y0) * across + (x - x0));
    };
    // Per tile its count of blends, then where its list goes next.
    std::vector<std::uint32_t> &tiles = m_tileTable;
    tiles.assign(std::size_t(across) * down, 0);
    for (const PendingEntry &entry : work.entries) visit(entry.rect, [&](std::size_t t) { ++tiles[t]; });
    std::uint32_t used = 0;
    for (const std::uint32_t count : tiles) used += count > 0;
    constexpr std::uint32_t kMostGroupsAcross = 65535;
    const std::uint32_t groupsAcross = std::min(used, kMostGroupsAcross);
    const std::uint32_t rows = (used + groupsAcross - 1) / groupsAcross;
    std::vector<std::uint32_t> &groups = m_groupTable;
    groups.assign(std::size_t(groupsAcross) * rows * 2, 0);
    std::uint32_t group = 0;
    for (std::uint32_t t = 0; t < tiles.size(); ++t) {
        if (tiles[t] == 0) continue;
        const std::uint32_t x = x0 + t % across, y = y0 + t / across;
        groups[2 * group] = y << 16 | x;
        groups[2 * group + 1] = std::uint32_t(groups.size());
        groups.push_back(tiles[t]);
        tiles[t] = std::uint32_t(groups.size());
        groups.resize(groups.size() + groups.back(), 0);
        ++group;
    }
    for (std::uint32_t e = 0; e < work.entries.size(); ++e) visit(work.entries[e].rect, [&](std::size_t t) { groups[tiles[t]++] = e; });
    constexpr std::size_t stride = sizeof(OrvoContext_OrderedLayer);
    m_settingsTable.assign(stride * work.entries.size(), 0);
    for (std::size_t e = 0; e < work.entries.size(); ++e) std::memcpy(m_settingsTable.data() + e * stride, work.entries[e].bytes, stride);

    const mtl::ComputeCommandEncoderPtr encoder = recordComputeEncoder();
    encoder->setComputePipelineState(work.pipeline);
    encoder->setLabel(work.label);
    // Every source binding names a texture; those past the blends' own name the first.
    for (std::uint32_t index = 0; index < OrvoKernelArguments::kTextures; ++index)
        encoder->setTexture(work.arguments.textures[index] ? work.arguments.textures[index] : work.arguments.textures[0], index);
    encoder->setBufferBytes(groups.data(), groups.size() * sizeof(std::uint32_t), 0);
    encoder->setBufferBytes(m_settingsTable.data(), m_settingsTable.size(), 1);
    const std::uint32_t list[2] = {used, groupsAcross};
    encoder->setBytes(list, sizeof list, 0);
    encoder->dispatchThreads(mtl::Size{groupsAcross * w, rows * h, 1});
}

// A pass hands thousands of kernels: their records are kept and reused, so
// that each does not allocate its lists anew.
std::unique_ptr<OrvoContext::PendingWork> OrvoContext::newPendingWork()
{
    if (m_spareWork.empty()) return std::make_unique<PendingWork>();
    std::unique_ptr<PendingWork> work = std::move(m_spareWork.back());
    m_spareWork.pop_back();
    return work;
}

void OrvoContext::recyclePendingWork(std::unique_ptr<PendingWork> work)
{
    // What it holds is let go now: the textures go back to their lender
    // when the pass is done with them.
    work->pipeline = nullptr;
    work->label.clear();
    work->arguments = OrvoKernelArguments();
    work->list = false;
    work->ordered = false;
    work->entries.clear();
    work->copies.clear();
    work->touches.clear();
    work->byTexture.clear();
    m_spareWork.push_back(std::move(work));
}

// The current encoder when it is of the kind, else a new one after it (the
// list is being recorded, or was flushed by the caller).
mtl::ComputeCommandEncoderPtr OrvoContext::recordComputeEncoder()
{
    if (auto compute = std::dynamic_pointer_cast<mtl::ComputeCommandEncoder>(m_currentCommandEncoder)) return compute;
    if (m_currentCommandEncoder) m_currentCommandEncoder->endEncoding();
    mtl::ComputeCommandEncoderPtr encoder = m_commandBuffer->computeCommandEncoder();
    m_currentCommandEncoder = encoder;
    m_hasCurrentRenderPassDescriptor = false;
    return encoder;
}

mtl::BlitCommandEncoderPtr OrvoContext::recordBlitEncoder()
{
    if (auto blit = std::dynamic_pointer_cast<mtl::BlitCommandEncoder>(m_currentCommandEncoder)) return blit;
    if (m_currentCommandEncoder) m_currentCommandEncoder->endEncoding();
    mtl::BlitCommandEncoderPtr encoder = m_commandBuffer->blitCommandEncoder();
    m_currentCommandEncoder = encoder;
    m_hasCurrentRenderPassDescriptor = false;
    return encoder;
}

void OrvoContext::render(const QString &operation, const OrvoBuffer_ColorPtr &target, OrvoIntegralRect trianglesRect, const RenderBlock &block)
{
    const OrvoIntegralRect rect = OrvoIntegralRectIntersection(target->totalRect(), trianglesRect);
    if (OrvoIntegralRectIsEmpty(rect)) return;
    const mtl::RenderPipelineStatePtr clearPipeline = m_renderer->renderPipelineStateForOperation(QStringLiteral("operationRenderCopyColor"));
    const mtl::RenderPipelineStatePtr pipeline = m_renderer->renderPipelineStateForOperation(operation);

    OrvoBuffer_ColorPtr scratch;
    OrvoIntegralRect scratchRect = OrvoIntegralRectNull();
    m_renderer->atlas()->addRect(rect, &scratch, &scratchRect);
    const bool fromAtlas = scratch != nullptr;
    if (!fromAtlas) {
        scratch = borrowDirtyColorBufferCapableOfBeingRenderTarget();
        if (!scratch) return; // logged by the lender: this render draws nothing
        scratchRect = rect;
    }

    // The atlas regions of a pass are disjoint and hold nothing from an
    // earlier pass, so the pass that renders into an atlas texture clears
    // them as it begins: the device clears whole tiles, where a clearing
    // draw a region shaded every pixel of every region again. The pass
    // spans only the bounds of its regions, so that a frame drawing a few
    // small paths does not clear the whole texture.
    mtl::RenderPassDescriptor descriptor;
    descriptor.colorAttachment.texture = scratch->texture();
    descriptor.colorAttachment.loadAction = fromAtlas ? mtl::LoadAction::Clear : mtl::LoadAction::Load;
    descriptor.colorAttachment.storeAction = mtl::StoreAction::Store;
    descriptor.colorAttachment.clearColor = mtl::ClearColor{0, 0, 0, 0};
    const mtl::RenderCommandEncoderPtr encoder = renderCommandEncoder(descriptor, fromAtlas);
    encoder->setLabel(operation);

    const OrvoSize size = m_renderer->size();
    encoder->setViewport(mtl::Viewport{double(scratchRect.minX - rect.minX), double(scratchRect.minY - rect.minY), double(size.width),
                                       double(size.height), -1, 1});
    const mtl::ScissorRect scissor{std::uint32_t(scratchRect.minX), std::uint32_t(scratchRect.minY), std::uint32_t(OrvoIntegralRectWidth(scratchRect)),
                                   std::uint32_t(OrvoIntegralRectHeight(scratchRect))};
    encoder->setScissorRect(scissor);
    if (fromAtlas) encoder->addToRenderArea(scissor);

    const OrvoColor clear = OrvoFloat4Make(0, 0, 0, 0);
    if (fromAtlas) {
        // The paint's bytes start from those of a clear.
        encoder->setFragmentBytes(&clear, sizeof clear, 0);
    } else {
        // One triangle that, with the scissor, covers the whole region.
        encoder->setRenderPipelineState(clearPipeline);
        encoder->setFragmentBytes(&clear, sizeof clear, 0);
        const float corners[6] = {float(rect.minX), float(rect.minY), 2.0f * float(rect.maxX), float(rect.minY), float(rect.minX), 2.0f * float(rect.maxY)};
        encoder->setVertexBytes(corners, sizeof corners, 0);
        const OrvoMatrix projection = OrvoMatrixOrthographic(0, float(size.width), 0, float(size.height), -10000, 10000);
        encoder->setVertexBytes(&projection, sizeof projection, 1);
        encoder->drawPrimitives(mtl::PrimitiveType::Triangle, 0, 3);
    }

    encoder->setRenderPipelineState(pipeline);
    block(*encoder);

    COPY_RECT(target, rect, scratch, scratchRect, *this);
    if (!fromAtlas) returnBuffer(scratch);
}

void OrvoContext::render(const QString &operation, const OrvoBuffer_ColorPtr &target, OrvoIntegralRect trianglesRect, bool multisampled,
                         const RenderBlock &block)
{
    if (!multisampled) {
        render(operation, target, trianglesRect, block);
        return;
    }
    // Multisampled paint pipelines are not made (no caller asks for them),
    // so multisampled rendering stops here.
    KES_FAIL("Multisampled rendering needs the multisampled paint pipelines, which this renderer does not make (%@)", operation);
}

void OrvoContext::blitTargetTexture(const mtl::TexturePtr &targetTexture, OrvoIntegralRect targetRect, const mtl::TexturePtr &sourceTexture,
                                    OrvoIntegralRect sourceRect)
{
    KES_ASSERT_TEXT(OrvoIntegralRectWidth(targetRect) == OrvoIntegralRectWidth(sourceRect), "OrvoIntegralRectWidth(targetRect) == OrvoIntegralRectWidth(sourceRect)");
    KES_ASSERT_TEXT(OrvoIntegralRectHeight(targetRect) == OrvoIntegralRectHeight(sourceRect),
                    "OrvoIntegralRectHeight(targetRect) == OrvoIntegralRectHeight(sourceRect)");
    KES_ASSERT_TEXT(targetTexture->width() == sourceTexture->width(), "targetTexture.width == sourceTexture.width");
    KES_ASSERT_TEXT(targetTexture->height() == sourceTexture->height(), "targetTexture.height == sourceTexture.height");
    OrvoIntegralRect target;
    OrvoIntegralRect source;
    OrvoIntegralRectTargetSourceClip(targetRect, sourceRect,
                                     OrvoIntegralRectMake(0, 0, std::int32_t(targetTexture->width()), std::int32_t(targetTexture->height())), &target,
                                     &source);
    if (OrvoIntegralRectIsEmpty(target) || OrvoIntegralRectIsEmpty(source)) return;
    KES_ASSERT_TEXT(OrvoIntegralRectWidth(target) == OrvoIntegralRectWidth(source), "OrvoIntegralRectWidth(targetRect) == OrvoIntegralRectWidth(sourceRect)");
    KES_ASSERT_TEXT(OrvoIntegralRectHeight(target) == OrvoIntegralRectHeight(source), "OrvoIntegralRectHeight(targetRect) == OrvoIntegralRectHeight(sourceRect)");
    copyTexture(targetTexture, target, sourceTexture, source);
}

void OrvoContext::blitAndSynchronizeTargetTexture(const mtl::TexturePtr &targetTexture, const mtl::TexturePtr &sourceTexture)
{
    const mtl::BlitCommandEncoderPtr encoder = blitCommandEncoder();
    encoder->copyFromTexture(sourceTexture, 0, 0, mtl::Origin{}, mtl::Size{targetTexture->width(), targetTexture->height(), 1}, targetTexture, 0, 0,
                             mtl::Origin{});
    encoder->synchronizeResource(targetTexture);
    endEncodingOfCurrentCommandEncoder();
}

void OrvoContext::triangleBlitTargetBuffer(const mtl::BufferPtr &targetBuffer, const mtl::BufferPtr &sourceBuffer, std::uint64_t bytes)
{
    triangleBlitCommandEncoder()->copyFromBuffer(sourceBuffer, 0, targetBuffer, 0, std::size_t(bytes));
}

void OrvoContext::didUseCacheAtWrongResolution()
{
    m_resultQuality = 0;
    KES_ASSERT_TEXT(m_resultQuality >= m_minimumQuality, "self.resultQuality >= self.minimumQuality");
}
