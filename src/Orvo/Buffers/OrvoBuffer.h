#pragma once
// A texture of the renderer with the part of it that may hold anything but
// zero (the used rect; the null rect: clear everywhere), and the rects
// written into it since the used rect was last set, when they are few: a
// rect that meets none of them is clear, though the used rect spans it.
// Colour buffers hold premultiplied blue, green, red, alpha (pixel format
// 80), depth buffers one float per pixel (55). A buffer is shared by
// pointer, so it serves as a key by identity.

#include "Orvo/Surfaces/OrvoUtilities.h"
#include "platform/gpu/MTLResources.h"

#include <QtCore/QString>
#include <memory>

enum class OrvoBufferClass { Color, Depth };

class OrvoBuffer {
public:
    virtual ~OrvoBuffer();
    OrvoBuffer(const OrvoBuffer &) = delete;
    OrvoBuffer &operator=(const OrvoBuffer &) = delete;

    virtual OrvoBufferClass bufferClass() const = 0;
    virtual QString className() const = 0;

    OrvoSize size() const { return m_size; }
    const mtl::TexturePtr &texture() const { return m_texture; }
    OrvoIntegralRect usedRect() const { return m_usedRect; }
    // The rect must be null or lie within totalRect.
    void setUsedRect(OrvoIntegralRect usedRect);
    // What a write into the rect (within totalRect) leaves: the used rect
    // grown by it.
    void addToUsedRect(OrvoIntegralRect rect);
    // Whether the rect meets a pixel that may hold anything but zero.
    bool usedRectMeets(OrvoIntegralRect rect) const;
    OrvoIntegralRect totalRect() const { return OrvoIntegralRectMake(0, 0, m_size.width, m_size.height); }

protected:
    OrvoBuffer(mtl::TexturePtr texture, OrvoIntegralRect usedRect);

private:
    OrvoSize m_size;
    mtl::TexturePtr m_texture;
    OrvoIntegralRect m_usedRect;
    // The rects written since the used rect was set; past the bound only
    // the used rect is known.
    static constexpr std::size_t kWrittenRectBound = 16;
    OrvoIntegralRect m_writtenRects[kWrittenRectBound];
    std::size_t m_writtenRectCount = 0;
    bool m_writtenRectsKnown = true;
};

using OrvoBufferPtr = std::shared_ptr<OrvoBuffer>;

class OrvoBuffer_Color final : public OrvoBuffer {
public:
    // The texture must be of pixel format 80 (BGRA8Unorm).
    static std::shared_ptr<OrvoBuffer_Color> bufferWithTexture(mtl::TexturePtr texture, OrvoIntegralRect usedRect);
    OrvoBufferClass bufferClass() const override { return OrvoBufferClass::Color; }
    QString className() const override { return QStringLiteral("OrvoBuffer_Color"); }

private:
    using OrvoBuffer::OrvoBuffer;
};

class OrvoBuffer_Depth final : public OrvoBuffer {
public:
    // The texture must be of pixel format 55 (R32Float).
    static std::shared_ptr<OrvoBuffer_Depth> bufferWithTexture(mtl::TexturePtr texture, OrvoIntegralRect usedRect);
    OrvoBufferClass bufferClass() const override { return OrvoBufferClass::Depth; }
    QString className() const override { return QStringLiteral("OrvoBuffer_Depth"); }

private:
    using OrvoBuffer::OrvoBuffer;
};

using OrvoBuffer_ColorPtr = std::shared_ptr<OrvoBuffer_Color>;
using OrvoBuffer_DepthPtr = std::shared_ptr<OrvoBuffer_Depth>;
