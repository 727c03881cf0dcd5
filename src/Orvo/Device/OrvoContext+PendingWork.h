// The context's waiting work: kernels and copies recorded later, joined
// where they touch disjoint regions, with the rects each touches.
#pragma once

#include "Orvo/Device/OrvoContext.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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
