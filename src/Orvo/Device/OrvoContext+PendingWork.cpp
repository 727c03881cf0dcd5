#include "Orvo/Device/OrvoContext+PendingWork.h"

#include "Orvo/Operations/OrvoOperations.h"
#include "platform/core/KesAssert.h"

#include "platform/gpu/MTLLibrary.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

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

// Whether two works, their touches gathered by texture, have a hazard: one
// writes a rect the other touches.
bool orvoContextWorksConflict(const std::vector<OrvoContext_TextureTouches> &a, const std::vector<OrvoContext_TextureTouches> &b)
{
    for (const OrvoContext_TextureTouches &x : a) {
        for (const OrvoContext_TextureTouches &y : b) {
            if (y.texture != x.texture) continue;
            for (const OrvoIntegralRect &r : x.writes)
                if (orvoContextMeetsAny(r, y.writeBounds, y.writeCells, y.writes) || orvoContextMeetsAny(r, y.readBounds, y.readCells, y.reads))
                    return true;
            for (const OrvoIntegralRect &r : x.reads)
                if (orvoContextMeetsAny(r, y.writeBounds, y.writeCells, y.writes)) return true;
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
    // The earliest place the walk found the work may go: right after the
    // work it meets (or where the walk stopped looking).
    std::size_t earliest = m_pending.size();
    // Blends in order into one target take each other in even where they
    // overlap (the only hazard between them, as their sources are not the
    // target): the kernel keeps their order at each pixel.
    const auto takesInOrder = [&](std::size_t i) {
        const PendingSummary &earlier = m_summaries[i];
        return summary.ordered && earlier.ordered && earlier.target == summary.target
               && orvoContextOrderedSource(m_pending[i]->arguments, work->arguments.textures[0], false) < kOrvoContextOrderedSources;
    };
    const auto sameKind = [&](std::size_t i) {
        const PendingSummary &earlier = m_summaries[i];
        return summary.copy      ? earlier.copy
               : summary.ordered ? takesInOrder(i)
                                 : (!earlier.copy && earlier.list && summary.list && earlier.pipeline == summary.pipeline
                                    && orvoContextSameKernel(m_pending[i]->arguments, work->arguments));
    };
    const auto conflicts = [&](std::size_t i) {
        const PendingSummary &earlier = m_summaries[i];
        return ((summary.touched & earlier.written) | (summary.written & earlier.touched)) != 0
               && orvoContextTouchesConflict(work->touches, m_pending[i]->byTexture);
    };
    std::size_t blocker = m_pending.size();
    for (std::size_t i = m_pending.size(); s_batchesWork && i-- > 0 && steps < kBound; ++steps) {
        if (conflicts(i)) {
            if (takesInOrder(i)) joined = i;
            blocker = i;
            break;
        }
        earliest = i;
        if (sameKind(i)) joined = i;
    }
    if (joined == m_pending.size() && blocker < m_pending.size()) {
        // No work of its kind after the one it waits on: one of its kind a
        // little before that one joins it instead, moved to right after it,
        // where the work between them has no hazard with it (the work it
        // waits on included), so that what it did before and after stays.
        // The looks at the work in between are bounded too (a few thousand
        // summaries cost less than a dispatch).
        constexpr std::size_t kLookBack = 128, kLooks = 4096;
        std::size_t looks = 0;
        for (std::size_t j = blocker, looked = 0; j-- > 0 && looked < kLookBack && looks < kLooks; ++looked) {
            if (!sameKind(j) || (conflicts(j) && !takesInOrder(j))) continue;
            bool movable = true;
            for (std::size_t k = j + 1; k <= blocker && movable; ++k, ++looks) {
                const PendingSummary &a = m_summaries[j], &b = m_summaries[k];
                if (((a.touched & b.written) | (a.written & b.touched)) != 0)
                    movable = !orvoContextWorksConflict(m_pending[j]->byTexture, m_pending[k]->byTexture);
                if (looks >= kLooks) movable = false;
            }
            if (!movable) continue;
            std::rotate(m_pending.begin() + std::ptrdiff_t(j), m_pending.begin() + std::ptrdiff_t(j + 1),
                        m_pending.begin() + std::ptrdiff_t(blocker + 1));
            std::rotate(m_summaries.begin() + std::ptrdiff_t(j), m_summaries.begin() + std::ptrdiff_t(j + 1),
                        m_summaries.begin() + std::ptrdiff_t(blocker + 1));
            joined = blocker;
            break;
        }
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
    // Work of no kind on the way goes as far back as it may rather than
    // last: what comes later and must wait for it can then still join the
    // work of its kind that lies after it, so a chain of kinds (copy, blur,
    // blend) handed over and over runs as a few dispatches, not one each.
    orvoContextAddTouches(work->byTexture, work->touches);
    m_pending.insert(m_pending.begin() + std::ptrdiff_t(earliest), std::move(work));
    m_summaries.insert(m_summaries.begin() + std::ptrdiff_t(earliest), summary);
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

namespace {

// The current encoder when it is of the kind, else a new one after it (the
// list is being recorded, or was flushed by the caller).
template <typename Encoder, typename Make>
std::shared_ptr<Encoder> orvoContextRecordEncoder(std::shared_ptr<mtl::CommandEncoder> &current, bool &hasRenderPassDescriptor, Make make)
{
    if (auto same = std::dynamic_pointer_cast<Encoder>(current)) return same;
    if (current) current->endEncoding();
    std::shared_ptr<Encoder> encoder = make();
    current = encoder;
    hasRenderPassDescriptor = false;
    return encoder;
}

} // namespace

mtl::ComputeCommandEncoderPtr OrvoContext::recordComputeEncoder()
{
    return orvoContextRecordEncoder<mtl::ComputeCommandEncoder>(m_currentCommandEncoder, m_hasCurrentRenderPassDescriptor,
                                                                [&] { return m_commandBuffer->computeCommandEncoder(); });
}

mtl::BlitCommandEncoderPtr OrvoContext::recordBlitEncoder()
{
    return orvoContextRecordEncoder<mtl::BlitCommandEncoder>(m_currentCommandEncoder, m_hasCurrentRenderPassDescriptor,
                                                             [&] { return m_commandBuffer->blitCommandEncoder(); });
}
