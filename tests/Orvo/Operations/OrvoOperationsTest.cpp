#include "Orvo/Operations/OrvoOperations.h"

#include "../Pipelines/OrvoRendererTestSupport.h"
#include "KesTestImageComparison.h"
#include "KesTestSupport.h"

#include <limits>

using OrvoOperationsTest = OrvoRendererTest;

namespace {

// The source picture's pixel at (x, y): every position has its own value.
QRgb sourcePixel(int x, int y) { return qRgba(x * 4, y * 4, 200, 255); }

// The expected target of a copy: transparent, with the source's pixels at
// an offset inside a rect.
QImage shifted(const QRect &targetRect, int dx, int dy)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = targetRect.top(); y <= targetRect.bottom(); ++y)
        for (int x = targetRect.left(); x <= targetRect.right(); ++x) image.setPixel(x, y, sourcePixel(x + dx, y + dy));
    return image;
}

} // namespace

// A target rect partly outside clips the source rect by the same amounts;
// wholly outside, nothing changes, the used rect included.
TEST_F(OrvoOperationsTest, CopyRectClipsBothRectsAlike)
{
    struct Case {
        OrvoIntegralRect targetRect, sourceRect;
        QRect written;
        int dx, dy;
        OrvoIntegralRect usedRect;
    };
    const Case cases[] = {
        {OrvoIntegralRectMake(10, 20, 30, 30), OrvoIntegralRectMake(0, 0, 20, 10), QRect(10, 20, 20, 10), -10, -20, OrvoIntegralRectMake(10, 20, 30, 30)},
        {OrvoIntegralRectMake(-8, 50, 12, 70), OrvoIntegralRectMake(30, 10, 50, 30), QRect(0, 50, 12, 14), 38, -40, OrvoIntegralRectMake(0, 50, 12, 64)},
        {OrvoIntegralRectMake(64, 0, 80, 10), OrvoIntegralRectMake(0, 0, 16, 10), QRect(), 0, 0, OrvoIntegralRectNull()},
    };
    const OrvoBuffer_ColorPtr source = colorBufferHolding(gradientPicture());
    for (const Case &c : cases) {
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        target->setUsedRect(OrvoIntegralRectNull());
        pass([&](OrvoContext &context) { COPY_RECT(target, c.targetRect, source, c.sourceRect, context); });
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), c.usedRect)) << NSStringFromOrvoIntegralRect(target->usedRect()).toStdString();
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), c.written.isNull() ? picture({}) : shifted(c.written, c.dx, c.dy)));
    }
    pass([&](OrvoContext &context) {
        EXPECT_KES_ASSERTION(COPY_RECT(source, OrvoIntegralRectMake(0, 0, 4, 4), source, OrvoIntegralRectMake(4, 4, 8, 8), context),
                             "target.texture != source.texture");
    });
}

// Copies from a texture of another size (the atlas's and the cache's): a
// region inside both moves exactly; a source rect reaching past the smaller
// texture still copies what lies inside it.
TEST_F(OrvoOperationsTest, CopyRectFromATextureOfAnotherSize)
{
    const OrvoBuffer_ColorPtr small = renderer->bufferLender()->borrowColorBufferWithSize(OrvoSizeMake(32, 32), 1, true, false, renderer);
    held.push_back(small);
    kesWriteTexture(small->texture(), gradientPicture().copy(0, 0, 32, 32));
    for (const bool reachingPast : {false, true}) {
        SCOPED_TRACE(reachingPast ? "reaching past the source" : "inside both");
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        target->setUsedRect(OrvoIntegralRectNull());
        const OrvoIntegralRect targetRect = reachingPast ? OrvoIntegralRectMake(16, 16, 64, 64) : OrvoIntegralRectMake(40, 36, 64, 60);
        const OrvoIntegralRect sourceRect = reachingPast ? OrvoIntegralRectMake(0, 0, 48, 48) : OrvoIntegralRectMake(8, 4, 32, 28);
        pass([&](OrvoContext &context) { COPY_RECT(target, targetRect, small, sourceRect, context); });
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), targetRect));
        const QImage expected = reachingPast ? shifted(QRect(16, 16, 32, 32), -16, -16) : shifted(QRect(40, 36, 24, 24), -32, -32);
        const QRect inside = reachingPast ? QRect(0, 0, 48, 48) : QRect(0, 0, 64, 64);
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()).copy(inside), expected.copy(inside)));
    }
}

// Each rect of a stretching copy is clipped on its own: a target rect cut
// at the edge still receives the whole source rect, squeezed.
TEST_F(OrvoOperationsTest, CopyStretchRectClipsItsRectsIndependently)
{
    const OrvoBuffer_ColorPtr source = colorBufferHolding(picture({{QRect(0, 0, 8, 8), qRgba(255, 0, 0, 255)}, {QRect(8, 0, 8, 8), qRgba(0, 0, 255, 255)}}));
    const OrvoBuffer_ColorPtr doubled = colorBufferHolding(picture({}));
    const OrvoBuffer_ColorPtr clipped = colorBufferHolding(picture({}));
    pass([&](OrvoContext &context) {
        // 16 × 8 onto 32 × 16: each source pixel becomes 2 × 2.
        COPY_STRETCH_RECT(doubled, OrvoIntegralRectMake(0, 0, 32, 16), source, OrvoIntegralRectMake(0, 0, 16, 8), context);
        // 16 × 8 onto (48, 0)-(80, 16), clipped to (48, 0)-(64, 16): the whole source squeezed into 16 × 16.
        COPY_STRETCH_RECT(clipped, OrvoIntegralRectMake(48, 0, 80, 16), source, OrvoIntegralRectMake(0, 0, 16, 8), context);
    });
    // Linear filtering blends the two halves only along the two seam columns.
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(doubled->texture()),
                               picture({{QRect(0, 0, 16, 16), qRgba(255, 0, 0, 255)}, {QRect(16, 0, 16, 16), qRgba(0, 0, 255, 255)}}),
                               {.channelTolerance = 0, .pixelBudget = 32}));
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(clipped->texture()),
                               picture({{QRect(48, 0, 8, 16), qRgba(255, 0, 0, 255)}, {QRect(56, 0, 8, 16), qRgba(0, 0, 255, 255)}})));
    EXPECT_TRUE(OrvoIntegralRectEqual(clipped->usedRect(), clipped->totalRect()));
}

// Fills write exactly the clipped rect and grow the used rect by it, even
// with a transparent colour; blending composites premultiplied source-over.
TEST_F(OrvoOperationsTest, FillsAndBlendsWriteTheClippedRect)
{
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
    target->setUsedRect(OrvoIntegralRectNull());
    const OrvoBuffer_DepthPtr depth = depthBuffer();
    pass([&](OrvoContext &context) {
        FILL_RECT(target, OrvoIntegralRectMake(40, 40, 90, 90), OrvoFloat4Make(0, 0, 0, 0), context);
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), OrvoIntegralRectMake(40, 40, 64, 64)));
        FILL_RECT(target, OrvoIntegralRectMake(0, 0, 20, 20), OrvoFloat4Make(0, 0, 1, 1), context);
        BLEND_RECT(target, OrvoIntegralRectMake(10, 10, 30, 30), OrvoFloat4Make(0.5f, 0, 0, 0.5f), context);
        FILL_DEPTH_RECT(depth, OrvoIntegralRectMake(0, 0, 64, 64), -std::numeric_limits<float>::infinity(), context);
        FILL_DEPTH_RECT(depth, OrvoIntegralRectMake(60, 2, 70, 3), 7.5f, context);
    });
    EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), OrvoIntegralRectMake(0, 0, 64, 64)));
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), picture({{QRect(0, 0, 20, 20), qRgba(0, 0, 255, 255)},
                                                                          {QRect(10, 10, 20, 20), qRgba(128, 0, 0, 128)},
                                                                          {QRect(10, 10, 10, 10), qRgba(128, 0, 128, 255)}}),
                               {.channelTolerance = 1}));
    const std::vector<float> depths = readDepths(depth);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float expected = (x >= 60 && y == 2) ? 7.5f : -std::numeric_limits<float>::infinity();
            ASSERT_EQ(depths[std::size_t(y * 64 + x)], expected) << x << ", " << y;
        }
}

// Depth copies read the source only inside its used rect.
TEST_F(OrvoOperationsTest, CopyDepthRectIsEmptyOutsideTheSourcesUsedRect)
{
    const OrvoBuffer_DepthPtr source = depthBuffer();
    const OrvoBuffer_DepthPtr target = depthBuffer();
    pass([&](OrvoContext &context) {
        FILL_DEPTH_RECT(source, OrvoIntegralRectMake(0, 0, 64, 64), 3.0f, context);
        source->setUsedRect(OrvoIntegralRectMake(0, 0, 32, 64));
        FILL_DEPTH_RECT(target, OrvoIntegralRectMake(0, 0, 64, 64), 1.0f, context);
        COPY_DEPTH_RECT(target, source, OrvoIntegralRectMake(16, 0, 48, 1), context);
        // Wholly inside the used rect: the stored depths.
        COPY_DEPTH_RECT(target, source, OrvoIntegralRectMake(4, 2, 32, 3), context);
    });
    const std::vector<float> depths = readDepths(target);
    for (int x = 0; x < 64; ++x) {
        const float expected = x < 16 || x >= 48 ? 1.0f : x < 32 ? 3.0f : -std::numeric_limits<float>::infinity();
        EXPECT_EQ(depths[std::size_t(x)], expected) << x;
        EXPECT_EQ(depths[std::size_t(2 * 64 + x)], x >= 4 && x < 32 ? 3.0f : 1.0f) << x;
    }
    EXPECT_EQ(depths[64 + 20], 1.0f);
}
