/*
 * Runs a frame as one pass on the device. The pass readies scratch and zero buffers, lets a block
 * hand over its work, then commits. Kernels and copies are turned into waiting work that notes the
 * texture rects it touches; asking for a main encoder flushes that work first, so commands keep
 * their order. Triangle renders go to an atlas region, or to a borrowed buffer when the atlas
 * gives none, and are then copied into the target. Atlas passes and triangle uploads have command
 * buffers of their own, which must be committed before the main one, since it reads their results.
 */
#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Device/OrvoContext+PendingWork.h"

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

// Shared by every context: switching it changes how work is recorded for all of them, not for one
// pass.
bool OrvoContext::s_batchesWork = true;

// The command buffer comes before any borrowing, because a clean borrow fills the buffer through
// this context. A failed borrow leaves a null pointer behind instead of stopping here;
// hasItsBuffers finds it later.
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
    // The zero buffers belong to the renderer and outlive the pass, so they are made in the first
    // pass that can get them. If the borrow fails, the renderer's pointer stays null and the next
    // context tries again.
    if (!renderer->zeroColorBuffer()) {
        if (OrvoBuffer_ColorPtr zero = borrowColorBuffer()) {
            renderer->setZeroColorBuffer(zero);
            // borrowColorBuffer hands the buffer back with a null used rect. Here the zeros are
            // themselves the content, so the whole buffer is declared used.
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

// Gives back the two scratch buffers of the pass; the zero buffers stay with the renderer. The
// null checks matter after a failed borrow, as returnBuffer asserts on null.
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
    // The counts are taken after the constructor has run, so the context's scratch buffers and any
    // new zero buffers are already included in the starting balance.
    const std::int64_t oldAtlasBufferCount = std::int64_t(renderer->atlas()->bufferCount());
    const std::int64_t oldCacheBufferCount = std::int64_t(renderer->cache()->bufferCount());
    const std::int64_t oldBorrowedBufferCount = context.numberOfBorrowedBuffers();
    // Regions handed out in the previous pass are given up here, before the block can ask for new
    // ones.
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
    // Commits even when the block was skipped, since the constructor may already have handed over
    // fills for the buffers it did get.
    context.commit(waitUntilCompleted);
    // Every buffer the block borrows must be back by now, except those the atlas or cache took or
    // let go. With 6 borrowed, 1 in the atlas and 2 in the cache at the start, 3 are held
    // elsewhere; if the atlas has grown to 2, the count must now be 7. The destructor has not run
    // yet, so the scratch buffers count on both sides.
    KES_ASSERT_TEXT(context.numberOfBorrowedBuffers() - std::int64_t(renderer->atlas()->bufferCount()) - std::int64_t(renderer->cache()->bufferCount())
                        == oldBorrowedBufferCount - oldAtlasBufferCount - oldCacheBufferCount,
                    "context.numberOfBorrowedBuffers - renderer.atlas.bufferCount - renderer.cache.bufferCount == oldBorrowedBufferCount - "
                    "oldAtlasBufferCount - oldCacheBufferCount");
}

void OrvoContext::commitTriangleUploadsAndPrefixPasses()
{
    // The uploads first: the passes draw the triangles they bring.
    if (m_triangleBlitCommandBuffer) {
        // An encoder has to end before its command buffer may be committed; the same holds for
        // each prefix pass below.
        m_triangleBlitCommandEncoder->endEncoding();
        m_triangleBlitCommandBuffer->commit();
    }
    // The map has no order of its own, so the walk follows m_prefixOrder. Each descriptor there
    // must have an entry in the map, which holds because renderCommandEncoder adds to both
    // together and commitFullAtlasPasses clears both together.
    for (const mtl::RenderPassDescriptor &descriptor : m_prefixOrder) {
        PrefixPass &prefix = m_prefixRenderCommandBuffers.at(descriptor);
        prefix.encoder->endEncoding();
        prefix.commandBuffer->commit();
    }
}

void OrvoContext::commitFullAtlasPasses(const OrvoBuffer_ColorPtr &next)
{
    commitTriangleUploadsAndPrefixPasses();
    // What was just committed must be forgotten, or the final commit would end and commit it a
    // second time. With the pointers null, the next triangle upload opens a fresh command buffer.
    m_triangleBlitCommandBuffer = nullptr;
    m_triangleBlitCommandEncoder = nullptr;
    m_prefixOrder.clear();
    m_prefixRenderCommandBuffers.clear();
    // A pass on one of them again would clear its regions before the main
    // command buffer has read them.
    m_renderer->atlas()->closeBuffersBefore(next);
}

void OrvoContext::commit(bool waitUntilCompleted)
{
    // The prefix passes go to the queue ahead of the main command buffer, whose copies read the
    // atlas textures they draw.
    commitTriangleUploadsAndPrefixPasses();
    flushPendingWork();
    // Work still in the list has been recorded by now; the encoder left open must end before the
    // commit.
    endEncodingOfCurrentCommandEncoder();
    m_commandBuffer->commit();
    if (waitUntilCompleted) m_commandBuffer->waitUntilCompleted();
}

// MARK: - Kernel arguments

void OrvoKernelArguments::setTexture(const mtl::TexturePtr &texture, std::uint32_t index)
{
    // The arrays have fixed sizes, so with 8 textures the last valid index is 7. The samplers
    // below are checked the same way.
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
    // Kernels get one block of settings, at index 0. A second call replaces the first: length then
    // tells how many bytes count, even if older ones remain behind them.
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
    // Clears just the rect the buffer was marked as used in, not all of it. This relies on each
    // holder growing the used rect with what it writes, as compute does. Once cleared, the used
    // rect starts again from null.
    FILL_RECT(buffer, buffer->usedRect(), OrvoFloat4Make(0, 0, 0, 0), *this);
    buffer->setUsedRect(OrvoIntegralRectNull());
    return buffer;
}

void OrvoContext::beginSiblings() { m_siblings.emplace_back(); }

// Needs an open beginSiblings, as does endSiblings. If the first sibling borrows A and B, the
// second passes by both and may take C; after the next call before holds just C, so the third can
// have A and B again. Swapping and clearing also keeps the memory of both vectors.
void OrvoContext::nextSibling()
{
    SiblingBorrows &siblings = m_siblings.back();
    siblings.before.swap(siblings.now);
    siblings.now.clear();
}

void OrvoContext::endSiblings() { m_siblings.pop_back(); }

// Only the innermost siblings pass by what the one before them borrowed:
// passing by the earlier siblings of every enclosing level as well would
// need disjoint sets at each level, a pool doubling with every level of
// nesting. A sibling's own borrows still pass by its neighbour's whole
// subtree (every borrow is counted at each level), so neighbours' blends
// stay apart where they meet.
const std::vector<const OrvoBuffer *> &OrvoContext::passedBy()
{
    static const std::vector<const OrvoBuffer *> none;
    // The result refers into the innermost level, so it is good until siblings begin, move on or
    // end. Outside any siblings nothing is passed by.
    return m_siblings.empty() ? none : m_siblings.back().before;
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
    // Minus infinity is the empty depth: every finite depth compares greater than it.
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
    // The old pixels are still there, but they are not content, so the used rect starts null and
    // grows with what this holder draws. Being in m_borrowedDirtyBuffers is what tells
    // returnBuffer about the leftovers.
    buffer->setUsedRect(OrvoIntegralRectNull());
    m_borrowedDirtyBuffers.insert(buffer);
    return buffer;
}

OrvoBuffer_ColorPtr OrvoContext::borrowDirtyColorBuffer() { return borrowDirtyColor(1, false); }

OrvoBuffer_ColorPtr OrvoContext::borrowDirtyColorBufferCapableOfBeingRenderTarget() { return borrowDirtyColor(1, true); }

OrvoBuffer_ColorPtr OrvoContext::borrowDirtyColorMultisampledBuffer()
{
    // The sample count comes from the antialiasing mode, so this may be called with 4x or 8x
    // multisampling and fails with the other modes.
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
    // A dirty buffer's used rect says nothing of the old pixels outside it. If 10 x 10 pixels were
    // drawn over an old full picture, a later clean borrow would clear just those 100 pixels and
    // show the rest, so the whole buffer is marked used on return.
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
    // A prefix pass leaves the waiting work alone: its own command buffer is committed before the
    // main one, so nothing in the list can come ahead of it. Asking again with an equal descriptor
    // gives the same encoder, which gathers all renders into one atlas texture in one pass.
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
        // The descriptor alone is not enough: the current encoder may by now be of another kind,
        // in which case the cast gives null and a new render encoder is opened.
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
    // The list is recorded first because doing so may itself need an encoder; the one ended below
    // is whichever is current afterwards.
    flushPendingWork();
    if (m_currentCommandEncoder) m_currentCommandEncoder->endEncoding();
    // Without an encoder a second call ends nothing, and dropping the descriptor flag keeps a
    // later render from matching a pass that has ended.
    m_currentCommandEncoder = nullptr;
    m_hasCurrentRenderPassDescriptor = false;
}

mtl::BlitCommandEncoderPtr OrvoContext::triangleBlitCommandEncoder()
{
    // Buffer and encoder are made together and dropped together, so testing one covers both. They
    // are opened on first use, and again after commitFullAtlasPasses.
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
    // A compute rect from 90 to 120 on a target 100 wide becomes 90 to 100. If nothing is left,
    // the block is not called and the kernel is not counted.
    const OrvoIntegralRect rect = OrvoIntegralRectIntersection(target->totalRect(), computeRect);
    if (OrvoIntegralRectIsEmpty(rect)) return;
    std::unique_ptr<PendingWork> work = newPendingWork();
    work->pipeline = m_renderer->computePipelineStateForOperation(operation);
    work->label = operation;
    // The block runs at once and merely fills in the arguments, so what it captures by reference
    // need not outlive this call, though the kernel is recorded later.
    block(work->arguments);
    // Grown when the work is handed over, not when the device runs it, so code that asks for the
    // used rect next already sees this kernel's output.
    target->addToUsedRect(rect);
    ++m_kernelsHanded;
    // Kernels reading their settings from a list run as one region of a
    // dispatch; the others (one thread per line) have their bytes pushed.
    work->list = work->pipeline->hasBuffer(0) && work->pipeline->hasBuffer(1);
    for (std::uint32_t index = 0; index < OrvoKernelArguments::kTextures; ++index) {
        const mtl::TexturePtr &texture = work->arguments.textures[index];
        if (!texture) continue;
        const bool writes = work->pipeline->writesTexture(index);
        // A kernel is taken to touch each texture at its compute rect unless a reach says
        // otherwise. A kernel over 0 to 10 that reads a source up to 20 needs a reach for that
        // source: without it, a waiting write to 10 to 20 would show no hazard and the kernel
        // could move ahead of it. If several reaches name one index, the last counts.
        OrvoIntegralRect touched = rect;
        for (const OrvoKernelReach &reach : reaches)
            if (reach.index == index) touched = reach.rect;
        work->touches.push_back({texture.get(), touched, writes});
    }
    PendingEntry entry;
    entry.rect = rect;
    entry.length = work->arguments.length;
    // Copies the length that was set, not the whole array. The entry carries its own rect and
    // settings, so that several regions can share one piece of work.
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
    // Source read, target written: these two touches are what keep the copy behind a waiting write
    // to its source and any waiting use of its target rect.
    work->touches.push_back({sourceTexture.get(), sourceRect, false});
    work->touches.push_back({targetTexture.get(), targetRect, true});
    addPendingWork(std::move(work));
}

void OrvoContext::render(const QString &operation, const OrvoBuffer_ColorPtr &target, OrvoIntegralRect trianglesRect, const RenderBlock &block)
{
    const OrvoIntegralRect rect = OrvoIntegralRectIntersection(target->totalRect(), trianglesRect);
    if (OrvoIntegralRectIsEmpty(rect)) return;
    const mtl::RenderPipelineStatePtr clearPipeline = m_renderer->renderPipelineStateForOperation(QStringLiteral("operationRenderCopyColor"));
    const mtl::RenderPipelineStatePtr pipeline = m_renderer->renderPipelineStateForOperation(operation);

    OrvoBuffer_ColorPtr scratch;
    OrvoIntegralRect scratchRect = OrvoIntegralRectNull();
    // The atlas may give no region; scratch then stays null, which selects the borrowed buffer
    // below.
    m_renderer->atlas()->addRect(rect, &scratch, &scratchRect);
    const bool fromAtlas = scratch != nullptr;
    if (fromAtlas && scratch.get() != m_lastAtlasBuffer) {
        // In the first render of a pass no earlier atlas texture exists, so there is nothing to
        // commit. When the texture changes, the passes recorded so far go to the device before an
        // encoder for the new one is asked for.
        if (m_lastAtlasBuffer) commitFullAtlasPasses(scratch);
        m_lastAtlasBuffer = scratch.get();
    }
    if (!fromAtlas) {
        scratch = borrowDirtyColorBufferCapableOfBeingRenderTarget();
        if (!scratch) return; // logged by the lender: this render draws nothing
        // A borrowed buffer has the renderer's size, so the region keeps the target's coordinates
        // and the viewport offset below comes to zero.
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
    // The borrowed buffer is loaded rather than cleared by the pass; its region is wiped by the
    // triangle drawn below.
    descriptor.colorAttachment.loadAction = fromAtlas ? mtl::LoadAction::Clear : mtl::LoadAction::Load;
    descriptor.colorAttachment.storeAction = mtl::StoreAction::Store;
    descriptor.colorAttachment.clearColor = mtl::ClearColor{0, 0, 0, 0};
    // An atlas render goes to a prefix pass. The other kind stays in the main command buffer,
    // after the waiting work and before the copy that reads it.
    const mtl::RenderCommandEncoderPtr encoder = renderCommandEncoder(descriptor, fromAtlas);
    encoder->setLabel(operation);

    const OrvoSize size = m_renderer->size();
    // Moves the drawing from its place in the target to its place in the scratch texture without
    // changing its scale. With rect.minX 300 and scratchRect.minX 40 the origin is -260, so what
    // belongs at 300 lands at 40.
    encoder->setViewport(mtl::Viewport{double(scratchRect.minX - rect.minX), double(scratchRect.minY - rect.minY), double(size.width),
                                       double(size.height), -1, 1});
    const mtl::ScissorRect scissor{std::uint32_t(scratchRect.minX), std::uint32_t(scratchRect.minY), std::uint32_t(OrvoIntegralRectWidth(scratchRect)),
                                   std::uint32_t(OrvoIntegralRectHeight(scratchRect))};
    // Keeps the triangles inside their region; without it they could spill into neighbouring
    // regions of the same atlas texture.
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
        // For a rect from (10, 20) to (30, 40) the corners are (10, 20), (60, 20) and (10, 80).
        // The far corner (30, 40) lies inside, as 20/50 + 20/60 is about 0.73, less than 1. This
        // works for any rect whose minimum is not negative, since each fraction is then at most
        // one half.
        const float corners[6] = {float(rect.minX), float(rect.minY), 2.0f * float(rect.maxX), float(rect.minY), float(rect.minX), 2.0f * float(rect.maxY)};
        encoder->setVertexBytes(corners, sizeof corners, 0);
        const OrvoMatrix projection = OrvoMatrixOrthographic(0, float(size.width), 0, float(size.height), -10000, 10000);
        encoder->setVertexBytes(&projection, sizeof projection, 1);
        encoder->drawPrimitives(mtl::PrimitiveType::Triangle, 0, 3);
    }

    // Set after the clear, which binds a pipeline of its own; the block can then draw without
    // choosing one.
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
    // Both textures must have one size because a single bounds rect clips the two rects below.
    KES_ASSERT_TEXT(targetTexture->width() == sourceTexture->width(), "targetTexture.width == sourceTexture.width");
    KES_ASSERT_TEXT(targetTexture->height() == sourceTexture->height(), "targetTexture.height == sourceTexture.height");
    OrvoIntegralRect target;
    OrvoIntegralRect source;
    // Clips the pair together, so a part cut off one rect must go from the other too. In textures
    // 100 wide, a target of 90 to 110 fed from 40 to 60 becomes 90 to 100 fed from 40 to 50. The
    // asserts after it check that the sizes still agree.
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
    // Goes straight to an encoder instead of the list. Asking for the encoder records the waiting
    // work first, so the copy sees its results.
    const mtl::BlitCommandEncoderPtr encoder = blitCommandEncoder();
    // Copies the target's full size from the origin, so the source must be at least as large.
    encoder->copyFromTexture(sourceTexture, 0, 0, mtl::Origin{}, mtl::Size{targetTexture->width(), targetTexture->height(), 1}, targetTexture, 0, 0,
                             mtl::Origin{});
    // Makes the copied pixels readable by the CPU, but not before the command buffer has
    // completed.
    encoder->synchronizeResource(targetTexture);
    endEncodingOfCurrentCommandEncoder();
}

void OrvoContext::triangleBlitTargetBuffer(const mtl::BufferPtr &targetBuffer, const mtl::BufferPtr &sourceBuffer, std::uint64_t bytes)
{
    // Copies from the start of one buffer to the start of the other. It runs ahead of the prefix
    // passes committed with it, wherever in the frame it was asked for.
    triangleBlitCommandEncoder()->copyFromBuffer(sourceBuffer, 0, targetBuffer, 0, std::size_t(bytes));
}

void OrvoContext::didUseCacheAtWrongResolution()
{
    // Lowers the quality reported for the whole pass to 0. The assert lets this happen just in
    // passes whose minimum quality is 0 or less, so a pass that demands more must not use such a
    // cache entry.
    m_resultQuality = 0;
    KES_ASSERT_TEXT(m_resultQuality >= m_minimumQuality, "self.resultQuality >= self.minimumQuality");
}
