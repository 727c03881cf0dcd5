/*
 * Tracks which part of a texture may hold something other than zero, at two levels: one rect
 * spanning all writes, and a short list of the single writes. setUsedRect restarts both,
 * addToUsedRect grows both, and usedRectMeets asks the spanning rect first and the list second.
 * The list is only a refinement: once it overflows, answers rest on the spanning rect alone until
 * setUsedRect is called again.
 */
#include "Orvo/Buffers/OrvoBuffer.h"

#include "platform/core/KesAssert.h"

// m_size is declared before m_texture and so is initialised first, while the texture parameter has
// not yet been moved from.
OrvoBuffer::OrvoBuffer(mtl::TexturePtr texture, OrvoIntegralRect usedRect)
    : m_size(OrvoSizeMake(std::int32_t(texture->width()), std::int32_t(texture->height()))), m_texture(std::move(texture)), m_usedRect(usedRect)
{
    if (!OrvoIntegralRectIsEmpty(usedRect)) m_writtenRects[m_writtenRectCount++] = usedRect;
}

OrvoBuffer::~OrvoBuffer() = default;

void OrvoBuffer::setUsedRect(OrvoIntegralRect usedRect)
{
    KES_ASSERT_TEXT(OrvoIntegralRectIsNull(usedRect) || OrvoIntegralRectEqual(OrvoIntegralRectIntersection(usedRect, totalRect()), usedRect),
                    "OrvoIntegralRectIsNull(usedRect) || OrvoIntegralRectEqual(OrvoIntegralRectIntersection(usedRect, self.totalRect), usedRect)");
    m_usedRect = usedRect;
    m_writtenRectsKnown = true;
    m_writtenRectCount = 0;
    if (!OrvoIntegralRectIsEmpty(usedRect)) m_writtenRects[m_writtenRectCount++] = usedRect;
}

void OrvoBuffer::addToUsedRect(OrvoIntegralRect rect)
{
    if (OrvoIntegralRectIsEmpty(rect)) return;
    const OrvoIntegralRect used = OrvoIntegralRectUnion(m_usedRect, rect);
    KES_ASSERT_TEXT(OrvoIntegralRectEqual(OrvoIntegralRectIntersection(used, totalRect()), used),
                    "OrvoIntegralRectEqual(OrvoIntegralRectIntersection(usedRect, self.totalRect), usedRect)");
    m_usedRect = used;
    if (!m_writtenRectsKnown) return;
    if (m_writtenRectCount == kWrittenRectBound) {
        // After setUsedRect with a rect that is not empty, 15 more writes fit; the 16th ends up
        // here. The list is then incomplete and must not be used to call a rect clear.
        m_writtenRectsKnown = false;
        return;
    }
    m_writtenRects[m_writtenRectCount++] = rect;
}

bool OrvoBuffer::usedRectMeets(OrvoIntegralRect rect) const
{
    if (!OrvoIntegralRectIntersects(m_usedRect, rect)) return false;
    if (!m_writtenRectsKnown) return true;
    // Writes at 0..10 and 90..100 on both axes give a used rect of 0..100; a rect at 40..50 meets
    // neither write, so the answer is false.
    for (std::size_t i = 0; i < m_writtenRectCount; ++i)
        if (OrvoIntegralRectIntersects(m_writtenRects[i], rect)) return true;
    return false;
}

std::shared_ptr<OrvoBuffer_Color> OrvoBuffer_Color::bufferWithTexture(mtl::TexturePtr texture, OrvoIntegralRect usedRect)
{
    KES_ASSERT_TEXT(texture && texture->pixelFormat() == mtl::PixelFormat::BGRA8Unorm, "texture.pixelFormat == MTLPixelFormatBGRA8Unorm");
    // The constructor is not public, so std::make_shared could not call it.
    return std::shared_ptr<OrvoBuffer_Color>(new OrvoBuffer_Color(std::move(texture), usedRect));
}

std::shared_ptr<OrvoBuffer_Depth> OrvoBuffer_Depth::bufferWithTexture(mtl::TexturePtr texture, OrvoIntegralRect usedRect)
{
    KES_ASSERT_TEXT(texture && texture->pixelFormat() == mtl::PixelFormat::R32Float, "texture.pixelFormat == MTLPixelFormatR32Float");
    return std::shared_ptr<OrvoBuffer_Depth>(new OrvoBuffer_Depth(std::move(texture), usedRect));
}
