#include "Orvo/Operations/OrvoBlur.h"

#include "../Pipelines/OrvoRendererTestSupport.h"
#include "KesTestImageComparison.h"
#include "KesTestSupport.h"

#include <climits>
#include <cmath>

using OrvoBlurTest = OrvoRendererTest;

namespace {

OrvoMatrix blurRotatedAboutX(float radians)
{
    OrvoMatrix m = OrvoMatrixIdentity();
    m.columns[1] = OrvoFloat4Make(0, std::cos(radians), std::sin(radians), 0);
    m.columns[2] = OrvoFloat4Make(0, -std::sin(radians), std::cos(radians), 0);
    return m;
}

OrvoMatrix blurRotatedAboutZ(float radians)
{
    OrvoMatrix m = OrvoMatrixIdentity();
    m.columns[0] = OrvoFloat4Make(std::cos(radians), std::sin(radians), 0, 0);
    m.columns[1] = OrvoFloat4Make(-std::sin(radians), std::cos(radians), 0, 0);
    return m;
}

// The y axis leaning out of the screen plane; lengths exact in floats.
OrvoMatrix blurLeaningY()
{
    OrvoMatrix m = OrvoMatrixIdentity();
    m.columns[1] = OrvoFloat4Make(0, 0.75f, 1, 0);
    return m;
}

OrvoMatrix blurScaled(float s) { return OrvoMatrixScale(OrvoMatrixIdentity(), s, s, s); }

// The separable Gaussian of σ with the taps the blur reserves (OrvoBlurExtent)
// and the image's edge pixels repeated beyond it, in doubles.
// A reach, when given, truncates the taps as the renderer does (to the
// texture's width plus height).
QImage blurReferenceGaussian(const QImage &image, double sigma, int reach = INT_MAX)
{
    const int radius = int(std::min(std::ceil(sigma) * 3.7, double(reach)));
    std::vector<double> weights;
    double total = 0;
    for (int i = -radius; i <= radius; ++i) total += weights.emplace_back(std::exp(-double(i * i) / (2 * sigma * sigma)));
    const int w = image.width(), h = image.height();
    const auto blurred = [&](const std::vector<double> &from, bool rows) {
        std::vector<double> to(from.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    double sum = 0;
                    for (int i = -radius; i <= radius; ++i) {
                        const int sx = rows ? std::clamp(x + i, 0, w - 1) : x;
                        const int sy = rows ? y : std::clamp(y + i, 0, h - 1);
                        sum += from[std::size_t((sy * w + sx) * 4 + c)] * weights[std::size_t(i + radius)];
                    }
                    to[std::size_t((y * w + x) * 4 + c)] = sum / total;
                }
        return to;
    };
    std::vector<double> channels(std::size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            const int values[4] = {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            for (int c = 0; c < 4; ++c) channels[std::size_t((y * w + x) * 4 + c)] = values[c];
        }
    const std::vector<double> result = blurred(blurred(channels, true), false);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto at = [&](int c) { return int(std::lround(result[std::size_t((y * w + x) * 4 + c)])); };
            out.setPixel(x, y, qRgba(at(0), at(1), at(2), at(3)));
        }
    return out;
}

} // namespace

// A plane keeps one depth under a rotation in the screen plane, a scale or
// a move, and loses it under any tilt.
TEST(OrvoBlur, ConstantDepth)
{
    const OrvoMatrix perspective = OrvoMatrixPerspective(OrvoFloat2Make(32, 32), 500);
    const std::pair<OrvoMatrix, bool> cases[] = {
        {OrvoMatrixIdentity(), true},
        {blurRotatedAboutZ(0.7f), true},
        {blurScaled(3), true},
        {OrvoMatrixTranslate(OrvoMatrixIdentity(), 5, -2, 9), true},
        {OrvoMatrixMultiply(perspective, OrvoMatrixTranslate(OrvoMatrixIdentity(), 0, 0, 40)), true},
        {blurRotatedAboutX(0.3f), false},
        {OrvoMatrixMultiply(perspective, blurRotatedAboutX(0.3f)), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(HAS_CONSTANT_DEPTH(cases[i].first), cases[i].second) << i;
    EXPECT_TRUE(PRODUCT_HAS_CONSTANT_DEPTH(blurRotatedAboutX(0.3f), blurRotatedAboutX(-0.3f)));
}

// The Gaussian reaches the source's used rect grown by the truncated
// extent (σ 0.2: 3 pixels, σ 2: 7, a negative σ or none at all: no halo,
// the source copied), within the rect and the target; a rect beside
// everything encodes nothing.
TEST_F(OrvoBlurTest, FastBlurReservesItsHalo)
{
    struct Case {
        float sigma;
        OrvoIntegralRect rect, used;
    };
    const OrvoIntegralRect whole = OrvoIntegralRectMake(0, 0, 64, 64);
    const Case cases[] = {
        {0.2f, whole, OrvoIntegralRectMake(27, 27, 34, 34)},
        {2, whole, OrvoIntegralRectMake(23, 23, 38, 38)},
        {-1, whole, OrvoIntegralRectMake(30, 30, 31, 31)},
        {std::nanf(""), whole, OrvoIntegralRectMake(30, 30, 31, 31)},
        {2, OrvoIntegralRectMake(0, 0, 31, 100), OrvoIntegralRectMake(23, 23, 31, 38)},
        {2, OrvoIntegralRectMake(50, 0, 64, 64), OrvoIntegralRectNull()},
    };
    const OrvoBuffer_ColorPtr source = colorBufferHolding(picture({{QRect(30, 30, 1, 1), qRgba(255, 255, 255, 255)}}));
    source->setUsedRect(OrvoIntegralRectMake(30, 30, 31, 31));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sigma);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        target->setUsedRect(OrvoIntegralRectNull());
        pass([&](OrvoContext &context) {
            RENDER_FAST_BLUR(target, source, c.sigma, c.rect, context);
            if (OrvoIntegralRectIsNull(c.used)) {
                EXPECT_EQ(context.currentCommandEncoder(), nullptr);
            }
        });
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), c.used)) << NSStringFromOrvoIntegralRect(target->usedRect()).toStdString();
        if (!(c.sigma > 0)) {
            EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), picture({{QRect(30, 30, 1, 1), qRgba(255, 255, 255, 255)}})));
        }
    }
    pass([&](OrvoContext &context) {
        EXPECT_KES_ASSERTION(RENDER_FAST_BLUR(source, source, 1, whole, context), "target != source");
        EXPECT_KES_ASSERTION(RENDER_MOTION_BLUR(source, source, 1, 0, whole, context), "target != source");
    });
}

// The Gaussian against the formula: an opaque picture stays opaque up to
// the texture's edges (they are repeated, not faded), and a square spreads
// alike in x and y.
TEST_F(OrvoBlurTest, FastBlurIsTheGaussianWithClampedEdges)
{
    QImage picturePixels = picture({{QRect(0, 0, 64, 64), qRgba(0, 0, 0, 255)}, {QRect(20, 24, 16, 12), qRgba(255, 255, 255, 255)},
                                    {QRect(0, 0, 8, 64), qRgba(255, 0, 0, 255)}, {QRect(56, 56, 8, 8), qRgba(0, 0, 255, 255)}});
    const OrvoBuffer_ColorPtr source = colorBufferHolding(picturePixels);
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
    target->setUsedRect(OrvoIntegralRectNull());
    pass([&](OrvoContext &context) { RENDER_FAST_BLUR(target, source, 2, target->totalRect(), context); });
    const QImage blurred = kesReadTexture(target->texture());
    // The rows pass stores 8 bits before the columns pass reads them.
    EXPECT_TRUE(kesImagesMatch(blurred, blurReferenceGaussian(picturePixels, 2), {.channelTolerance = 1}));
    EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), target->totalRect()));
}

// Wide blurs (σ from 24 on, up to one far wider than the texture) are drawn
// by box passes whose cost does not grow with σ. They stay within a few
// levels of the Gaussian with the same taps (four, as the test shows) further than 2σ inside the
// texture's edges (each box pass repeats the edge of what the one before it
// made, so near the view's edges the blur spreads a little differently); a
// blur far wider than the texture gives each row's and column's mean, as
// the Gaussian's taps, all but equal, do, edges and all.
TEST_F(OrvoBlurTest, WideBlursStayCloseToTheGaussian)
{
    const QImage touching = picture({{QRect(0, 0, 64, 64), qRgba(0, 0, 0, 255)}, {QRect(20, 24, 16, 12), qRgba(255, 255, 255, 255)},
                                     {QRect(0, 0, 8, 64), qRgba(255, 0, 0, 255)}, {QRect(56, 56, 8, 8), qRgba(0, 0, 255, 255)}});
    for (const float sigma : {23.9f, 1e6f}) {
        SCOPED_TRACE(sigma);
        const OrvoBuffer_ColorPtr source = colorBufferHolding(touching);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        target->setUsedRect(OrvoIntegralRectNull());
        pass([&](OrvoContext &context) { RENDER_FAST_BLUR(target, source, sigma, target->totalRect(), context); });
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), blurReferenceGaussian(touching, sigma, 128), {.channelTolerance = 2}));
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), target->totalRect()));
    }
    // Only the rect asked for is written.
    {
        const OrvoBuffer_ColorPtr source = colorBufferHolding(touching);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        target->setUsedRect(OrvoIntegralRectNull());
        const OrvoIntegralRect part = OrvoIntegralRectMake(10, 12, 30, 40);
        pass([&](OrvoContext &context) { RENDER_FAST_BLUR(target, source, 40, part, context); });
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), part)) << NSStringFromOrvoIntegralRect(target->usedRect()).toStdString();
        const QImage blurred = kesReadTexture(target->texture());
        EXPECT_EQ(blurred.pixel(9, 20), 0u);
        EXPECT_EQ(blurred.pixel(30, 20), 0u);
        EXPECT_EQ(qAlpha(blurred.pixel(10, 12)), 255);
    }
}

// The box passes against the Gaussian inside a texture wide enough to have
// an inside, premultiplied channels compared (faint pixels' colours are
// all but undefined).
TEST_F(OrvoBlurTest, WideBlursInsideATextureAreTheGaussianWithinFourLevels)
{
    if (!device) GTEST_SKIP();
    constexpr int side = 192;
    renderer = OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(side, side));
    const auto premultiplied = [](QImage image) {
        image.reinterpretAsFormat(QImage::Format_ARGB32);
        return image;
    };
    QImage wide(side, side, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::transparent);
    for (const auto &[rect, colour] : {std::pair{QRect(80, 84, 32, 24), qRgba(255, 255, 255, 255)}, std::pair{QRect(100, 100, 12, 12), qRgba(0, 0, 255, 255)}})
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) wide.setPixel(x, y, colour);
    for (const float sigma : {24.f, 40.f}) {
        SCOPED_TRACE(sigma);
        const OrvoBuffer_ColorPtr source = colorBufferHolding(wide);
        QImage cleared(side, side, QImage::Format_ARGB32_Premultiplied);
        cleared.fill(Qt::transparent);
        const OrvoBuffer_ColorPtr target = colorBufferHolding(cleared);
        pass([&](OrvoContext &context) { RENDER_FAST_BLUR(target, source, sigma, target->totalRect(), context); });
        const QRect inside(int(2 * sigma), int(2 * sigma), side - int(4 * sigma), side - int(4 * sigma));
        EXPECT_TRUE(kesImagesMatch(premultiplied(kesReadTexture(target->texture()).copy(inside)),
                                   premultiplied(blurReferenceGaussian(wide, sigma, 2 * side).copy(inside)), {.channelTolerance = 4}));
    }
}

// A surface facing the viewer blurs with the Gaussian of σ = radius ×
// the camera's scale (the layer's own scale does not enter); a tilted one
// with two motion blurs along its projected axes, 2 × radius × their
// lengths in view space: a y axis leaning out of the screen to (0, 0.75, 1),
// 1.25 long, along 90°, and the x axis, 1 long, along 0.
TEST_F(OrvoBlurTest, BlurTakesTheGaussianOrTwoMotionBlurs)
{
    const QImage squarePicture = picture({{QRect(28, 28, 8, 8), qRgba(255, 255, 255, 255)}});
    const OrvoIntegralRect whole = OrvoIntegralRectMake(0, 0, 64, 64);
    struct Case {
        const char *name;
        OrvoMatrix camera, model;
        float sigma; // the Gaussian's, or 0 for the motion blurs below
        float lengthX, angleX, lengthY, angleY;
    };
    const Case cases[] = {
        {"rotated in the screen plane", OrvoMatrixIdentity(), blurRotatedAboutZ(0.6f), 1.5f, 0, 0, 0, 0},
        {"camera zoomed by 2", blurScaled(2), OrvoMatrixIdentity(), 3, 0, 0, 0, 0},
        {"layer scaled by 2", OrvoMatrixIdentity(), blurScaled(2), 1.5f, 0, 0, 0, 0},
        {"tilted about x", OrvoMatrixIdentity(), blurLeaningY(), 0, 3, 0, 3.75f, float(M_PI / 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OrvoBuffer_ColorPtr source = colorBufferHolding(squarePicture);
        source->setUsedRect(OrvoIntegralRectMake(28, 28, 36, 36));
        const OrvoBuffer_ColorPtr blurred = colorBufferHolding(picture({}));
        blurred->setUsedRect(OrvoIntegralRectNull());
        const OrvoBuffer_ColorPtr expected = colorBufferHolding(picture({}));
        expected->setUsedRect(OrvoIntegralRectNull());
        const OrvoBuffer_ColorPtr between = colorBufferHolding(picture({}));
        between->setUsedRect(OrvoIntegralRectNull());
        OrvoContext::useWithRenderer(renderer, c.camera, OrvoAntialiasingJitter, 1, 0, true, [&](OrvoContext &context) {
            const std::int64_t borrowed = context.numberOfBorrowedBuffers();
            RENDER_BLUR(blurred, source, 1.5f, c.model, whole, context);
            EXPECT_EQ(context.numberOfBorrowedBuffers(), borrowed);
            if (c.sigma > 0) {
                RENDER_FAST_BLUR(expected, source, c.sigma, whole, context);
            } else {
                RENDER_MOTION_BLUR(between, source, c.lengthX, c.angleX, whole, context);
                RENDER_MOTION_BLUR(expected, between, c.lengthY, c.angleY, whole, context);
            }
        });
        const QImage drawn = kesReadTexture(blurred->texture());
        EXPECT_TRUE(kesImagesMatch(drawn, kesReadTexture(expected->texture())));
        EXPECT_TRUE(OrvoIntegralRectEqual(blurred->usedRect(), expected->usedRect()));
        // Something was blurred: the square's corner is no longer opaque.
        EXPECT_LT(qAlpha(drawn.pixel(28, 28)), 255);
    }
}

// A blur in place replaces the blurred region of its buffer by the blur.
TEST_F(OrvoBlurTest, BlurInPlace)
{
    const QImage squarePicture = picture({{QRect(24, 24, 16, 16), qRgba(0, 255, 0, 255)}});
    const OrvoBuffer_ColorPtr buffer = colorBufferHolding(squarePicture);
    buffer->setUsedRect(OrvoIntegralRectMake(24, 24, 40, 40));
    const OrvoBuffer_ColorPtr source = colorBufferHolding(squarePicture);
    source->setUsedRect(buffer->usedRect());
    const OrvoBuffer_ColorPtr expected = colorBufferHolding(picture({}));
    expected->setUsedRect(OrvoIntegralRectNull());
    const OrvoIntegralRect rect = OrvoIntegralRectMake(0, 0, 64, 32);
    pass([&](OrvoContext &context) {
        RENDER_BLUR(buffer, buffer, 1, OrvoMatrixIdentity(), rect, context);
        RENDER_FAST_BLUR(expected, source, 1, rect, context);
    });
    QImage composed = squarePicture;
    const QImage blurred = kesReadTexture(expected->texture());
    for (int y = 20; y < 32; ++y)
        for (int x = 20; x < 44; ++x) composed.setPixel(x, y, blurred.pixel(x, y));
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(buffer->texture()), composed));
}

// The shadow goes behind the content in its colour; the Gaussian path
// leaves the source as it was, the perspective path leaves it blurred.
TEST_F(OrvoBlurTest, ShadowGoesBehindTheContent)
{
    const QImage silhouette = picture({{QRect(20, 20, 16, 16), qRgba(255, 255, 255, 255)}});
    const QImage content = picture({{QRect(16, 16, 16, 16), qRgba(255, 0, 0, 255)}});
    const OrvoIntegralRect whole = OrvoIntegralRectMake(0, 0, 64, 64);
    for (const bool tilted : {false, true}) {
        SCOPED_TRACE(tilted ? "tilted" : "facing");
        const OrvoMatrix model = tilted ? blurRotatedAboutX(0.5f) : OrvoMatrixIdentity();
        const OrvoBuffer_ColorPtr target = colorBufferHolding(content);
        const OrvoBuffer_ColorPtr source = colorBufferHolding(silhouette);
        source->setUsedRect(OrvoIntegralRectMake(20, 20, 36, 36));
        const OrvoBuffer_ColorPtr blurred = colorBufferHolding(picture({}));
        blurred->setUsedRect(OrvoIntegralRectNull());
        const OrvoBuffer_ColorPtr reference = colorBufferHolding(silhouette);
        reference->setUsedRect(source->usedRect());
        pass([&](OrvoContext &context) {
            RENDER_SHADOW(target, source, OrvoFloat4Make(0, 0, 1, 1), 2, model, whole, context);
            RENDER_BLUR(blurred, reference, 2, model, whole, context);
        });
        const QImage shadow = kesReadTexture(blurred->texture());
        QImage expected(64, 64, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double coverage = qAlpha(shadow.pixel(x, y)) / 255.0;
                const QRgb front = content.pixel(x, y);
                const double k = 1 - qAlpha(front) / 255.0;
                expected.setPixel(x, y, qRgba(qRed(front), 0, int(std::lround(255 * coverage * k)), int(std::lround(qAlpha(front) + 255 * coverage * k))));
            }
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected, {.channelTolerance = 1}));
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(source->texture()), tilted ? shadow : silhouette));
    }
}

// A motion blur spreads a line across its length along its angle only: the
// profile is symmetric about the line, keeps the line's coverage (the
// samples are averaged) and reaches no farther than half the length (and
// the filter's pixel) on each side.
TEST_F(OrvoBlurTest, MotionBlurSpreadsAlongItsAngle)
{
    const OrvoIntegralRect whole = OrvoIntegralRectMake(0, 0, 64, 64);
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "along y" : "along x");
        // A line across the blur's direction, through pixel 32.
        const QRect line = vertical ? QRect(8, 32, 48, 1) : QRect(32, 8, 1, 48);
        const OrvoBuffer_ColorPtr source = colorBufferHolding(picture({{line, qRgba(255, 255, 255, 255)}}));
        source->setUsedRect(OrvoIntegralRectMake(line.left(), line.top(), line.right() + 1, line.bottom() + 1));
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        target->setUsedRect(OrvoIntegralRectNull());
        pass([&](OrvoContext &context) { RENDER_MOTION_BLUR(target, source, 8, vertical ? float(M_PI / 2) : 0, whole, context); });
        const QImage blurred = kesReadTexture(target->texture());
        const auto alphaAt = [&](int along, int across) { return qAlpha(vertical ? blurred.pixel(across, along) : blurred.pixel(along, across)); };
        for (int across = 0; across < 64; ++across) {
            int total = 0;
            for (int along = 0; along < 64; ++along) {
                const int alpha = alphaAt(along, across);
                total += alpha;
                if (std::abs(along - 32) > 5) {
                    EXPECT_EQ(alpha, 0) << along << ", " << across;
                } else {
                    EXPECT_NEAR(alpha, alphaAt(64 - along, across), 1) << along << ", " << across;
                }
            }
            const int expected = across >= 8 && across < 56 ? 255 : 0;
            EXPECT_NEAR(total, expected, 4) << across;
        }
        EXPECT_TRUE(OrvoIntegralRectEqual(target->usedRect(), OrvoIntegralRectExpand(OrvoIntegralRectMake(line.left(), line.top(), line.right() + 1,
                                                                                                           line.bottom() + 1), 8)));
    }
}
