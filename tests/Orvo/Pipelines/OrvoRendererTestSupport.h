#pragma once
// A renderer of 64 × 64 pixels on the test device, and helpers that run one
// pass and read colour and depth buffers back.

#include "Orvo/Device/OrvoContext.h"
#include "Orvo/Operations/OrvoOperations.h"

#include "KesTestGPU.h"

#include <QtGui/QPainter>

#include <optional>

// Two triangles covering a rect in pixels, drawn with an identity placement:
// the vertex settings of a path at the origin; the colour as fragment bytes
// unless the caller binds its own.
inline void orvoTestDrawRect(mtl::RenderCommandEncoder &encoder, OrvoIntegralRect r, std::optional<OrvoColor> premultiplied, OrvoSize size,
                             OrvoBounds paintBounds = OrvoBounds{{0, 0}, {100, 100}})
{
    const float minX = float(r.minX), minY = float(r.minY), maxX = float(r.maxX), maxY = float(r.maxY);
    const float triangles[12] = {minX, minY, minX, maxY, maxX, minY, maxX, maxY, minX, maxY, maxX, minY};
    struct {
        OrvoMatrix projection, viewFromSurface, surfaceFromPath, planeMapping;
        OrvoBounds paintBounds;
    } settings{OrvoMatrixOrthographic(0, float(size.width), 0, float(size.height), -10000, 10000), OrvoMatrixIdentity(), OrvoMatrix{},
               OrvoMatrixIdentity(), paintBounds};
    static_assert(sizeof settings == 272);
    if (premultiplied) encoder.setFragmentBytes(&*premultiplied, sizeof *premultiplied, 0);
    encoder.setVertexBytes(triangles, sizeof triangles, 0);
    encoder.setVertexBytes(&settings, sizeof settings, 1);
    encoder.drawPrimitives(mtl::PrimitiveType::Triangle, 0, 6);
}

class OrvoRendererTest : public KesGPUTest {
protected:
    void SetUp() override
    {
        KesGPUTest::SetUp();
        if (!device) return;
        renderer = OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(64, 64));
    }

    // One pass that waits until the GPU is done.
    void pass(const OrvoContext::Block &block)
    {
        OrvoContext::useWithRenderer(renderer, OrvoMatrixIdentity(), OrvoAntialiasingJitter, 1, 0, true, block);
    }

    // A colour buffer borrowed for the test (outside any pass), holding the
    // image, its used rect the whole buffer.
    OrvoBuffer_ColorPtr colorBufferHolding(const QImage &image)
    {
        OrvoBuffer_ColorPtr buffer = renderer->bufferLender()->borrowColorBufferWithSize(renderer->size(), 1, true, false, renderer);
        kesWriteTexture(buffer->texture(), image);
        buffer->setUsedRect(buffer->totalRect());
        held.push_back(buffer);
        return buffer;
    }

    OrvoBuffer_DepthPtr depthBuffer()
    {
        OrvoBuffer_DepthPtr buffer = renderer->bufferLender()->borrowDepthBufferWithSize(renderer->size(), false, renderer);
        held.push_back(buffer);
        return buffer;
    }

    void TearDown() override
    {
        if (renderer) {
            for (const OrvoBufferPtr &buffer : held) renderer->bufferLender()->returnBuffer(buffer, renderer);
        }
        KesGPUTest::TearDown();
    }

    static std::vector<float> readDepths(const OrvoBuffer_DepthPtr &buffer)
    {
        std::vector<float> depths(std::size_t(buffer->size().width * buffer->size().height));
        buffer->texture()->getBytes(depths.data(), std::size_t(buffer->size().width) * 4,
                                    mtl::Region::make2D(0, 0, std::uint32_t(buffer->size().width), std::uint32_t(buffer->size().height)), 0);
        return depths;
    }

    // A 64 × 64 picture of rects of premultiplied colours over transparent.
    static QImage picture(std::initializer_list<std::pair<QRect, QRgb>> rects)
    {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (const auto &[rect, color] : rects) {
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x) image.setPixel(x, y, color);
        }
        return image;
    }

    // Four quadrants of distinct colours: a source whose pixels tell where
    // they came from (each row and column of the 64 × 64 has its own value).
    static QImage gradientPicture()
    {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgba(x * 4, y * 4, 200, 255));
        return image;
    }

    OrvoRendererPtr renderer;
    std::vector<OrvoBufferPtr> held;
};
