/*
 * Draws paints through the renderer's named pipelines into a colour buffer and compares the pixels
 * read back with a picture computed on the CPU. Each test fills a small source texture, records
 * its draws inside one pass, and reads the target only after that pass. The expected images start
 * from the same empty picture as the target, so a paint that spills outside its shape shows up as
 * a difference.
 */
#include "KesTestImageComparison.h"
#include "OrvoRendererTestSupport.h"

using OrvoPaintPipelinesTest = OrvoRendererTest;

namespace {

// A gradient strip as the resource upload makes it: 444 × 16, red on the
// left half and blue on the right.
mtl::TexturePtr twoColourStrip(const mtl::DevicePtr &device)
{
    mtl::TextureDescriptor descriptor;
    descriptor.width = 444;
    descriptor.height = 16;
    const mtl::TexturePtr texture = device->newTexture(descriptor);
    // The colours are opaque, so their premultiplied values equal the plain ones and can be
    // written as they are.
    QImage strip(444, 16, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 444; ++x) strip.setPixel(x, y, x < 222 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 255));
    kesWriteTexture(texture, strip);
    return texture;
}

} // namespace

// Paint pipelines blend onto the cleared scratch region: a linear gradient
// from x 8 to x 56 (red then blue, nothing beyond either end), a radial one
// about (32, 40) of radius 8, the invalid paint's stripes; with and without
// jitter.
TEST_F(OrvoPaintPipelinesTest, GradientAndInvalidPaintsDrawTheirGolden)
{
    // One strip serves both gradient shapes, since they differ only in how a pixel's position
    // becomes a place along the strip.
    const mtl::TexturePtr strip = twoColourStrip(device);
    for (const bool jitter : {false, true}) {
        SCOPED_TRACE(jitter ? "jitter" : "none");
        const QString suffix = jitter ? QStringLiteral("Jitter") : QString();
        // A fresh target for each round keeps the jittered draws from blending over the plain
        // ones.
        const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
        pass([&](OrvoContext &context) {
            // The rectangles are given as minimum and maximum corners, so the three draws take
            // rows 0–16, 24–56 and 60–64. They share one target without overlapping, and the rows
            // between them must stay untouched.
            const OrvoIntegralRect top = OrvoIntegralRectMake(0, 0, 64, 16);
            context.render("operationRenderGradientLinear" + suffix, target, top, [&](mtl::RenderCommandEncoder &encoder) {
                // Start (8, 0) and end (56, 0). The pixel at x = 20 lies (20.5 − 8) / 48 ≈ 0.26 of
                // the way along, in the strip's red half; the colours change at x = 32.
                const float settings[4] = {8, 0, 56, 0};
                encoder.setFragmentBytes(settings, sizeof settings, 0);
                encoder.setFragmentTexture(strip, 0);
                encoder.setFragmentSamplerState(renderer->samplerStateForGradient(), 0);
                orvoTestDrawRect(encoder, top, std::nullopt, renderer->size());
            });
            const OrvoIntegralRect middle = OrvoIntegralRectMake(0, 24, 64, 56);
            context.render("operationRenderGradientRadial" + suffix, target, middle, [&](mtl::RenderCommandEncoder &encoder) {
                // Centre (32, 40), then the radius 8.
                const float settings[4] = {32, 40, 8, 0};
                encoder.setFragmentBytes(settings, sizeof settings, 0);
                encoder.setFragmentTexture(strip, 0);
                encoder.setFragmentSamplerState(renderer->samplerStateForGradient(), 0);
                orvoTestDrawRect(encoder, middle, std::nullopt, renderer->size());
            });
            const OrvoIntegralRect bottom = OrvoIntegralRectMake(0, 60, 64, 64);
            context.render("operationRenderInvalid" + suffix, target, bottom, [&](mtl::RenderCommandEncoder &encoder) {
                // The corners of the bottom rectangle as x, y pairs, left edge first; they have to
                // agree with the rectangle being drawn.
                const float corners[8] = {0, 60, 0, 64, 64, 60, 64, 64};
                encoder.setFragmentBytes(corners, sizeof corners, 0);
                orvoTestDrawRect(encoder, bottom, std::nullopt, renderer->size());
            });
        });
        // QRect takes a width and a height, so red covers x 8 to 31 and blue 32 to 55; the 8
        // columns at either side keep the empty picture.
        QImage expected = picture({{QRect(8, 0, 24, 16), qRgba(255, 0, 0, 255)}, {QRect(32, 0, 24, 16), qRgba(0, 0, 255, 255)}});
        for (int y = 24; y < 56; ++y)
            for (int x = 0; x < 64; ++x) {
                // Distance from the pixel's centre in units of the radius: pixel (35, 40) gives
                // about 0.44 and is red, (37, 40) gives about 0.69 and is blue, and past 1 nothing
                // is drawn.
                const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 40) / 8;
                if (d <= 1) expected.setPixel(x, y, d < 0.5 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 255));
            }
        for (int y = 60; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Diagonal stripes repeat every 16 pixels, half red and half white, and shift one
                // pixel left per row. On row 60, x = 0 gives t = 1/16, red, while x = 7 gives
                // exactly 0.5, white.
                const double t = (x + 0.5 + y + 0.5 - 60) / 16;
                expected.setPixel(x, y, t - std::floor(t) < 0.5 ? qRgba(255, 0, 0, 255) : qRgba(255, 255, 255, 255));
            }
        // Where colours meet (the strip's middle, the ends, the circle's
        // edges, the stripes' borders) filtering and jitter mix them.
        EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()), expected, {.channelTolerance = 2, .pixelBudget = jitter ? 260 : 160}));
    }
}

// An image paint stretches its texture over the paint's bounds (surface
// space) and shows nothing outside them.
TEST_F(OrvoPaintPipelinesTest, ImagePaintStretchesOverItsBounds)
{
    mtl::TextureDescriptor descriptor;
    descriptor.width = 2;
    descriptor.height = 2;
    const mtl::TexturePtr image = device->newTexture(descriptor);
    // Four different colours, so a flipped or transposed image cannot pass.
    QImage pixels(2, 2, QImage::Format_ARGB32_Premultiplied);
    pixels.setPixel(0, 0, qRgba(255, 0, 0, 255));
    pixels.setPixel(1, 0, qRgba(0, 255, 0, 255));
    pixels.setPixel(0, 1, qRgba(0, 0, 255, 255));
    pixels.setPixel(1, 1, qRgba(255, 255, 255, 255));
    kesWriteTexture(image, pixels);
    mtl::SamplerDescriptor nearest;
    // Clamping to zero makes samples outside the image transparent, which leaves the target as it
    // was there. The filters keep their defaults; the hard borders expected below need each pixel
    // to take a single texel unmixed.
    nearest.sAddressMode = nearest.tAddressMode = mtl::SamplerAddressMode::ClampToZero;
    const mtl::SamplerStatePtr sampler = device->newSamplerState(nearest);
    const OrvoBuffer_ColorPtr target = colorBufferHolding(picture({}));
    pass([&](OrvoContext &context) {
        const OrvoIntegralRect rect = OrvoIntegralRectMake(0, 0, 64, 64);
        context.render(QStringLiteral("operationRenderImage"), target, rect, [&](mtl::RenderCommandEncoder &encoder) {
            encoder.setFragmentTexture(image, 0);
            encoder.setFragmentSamplerState(sampler, 0);
            // The rectangle drawn is larger than the paint's bounds on purpose, so pixels outside
            // them are shaded too. Pixel (20, 10) maps to ((20.5 − 16) / 32, (10.5 − 8) / 32) ≈
            // (0.14, 0.08), the red texel; (60, 50) maps past 1 and shows nothing.
            orvoTestDrawRect(encoder, rect, std::nullopt, renderer->size(), OrvoBounds{{16, 8}, {48, 40}});
        });
    });
    // The bounds are 32 units a side, so each of the 2 × 2 texels covers a 16 × 16 block.
    EXPECT_TRUE(kesImagesMatch(kesReadTexture(target->texture()),
                               picture({{QRect(16, 8, 16, 16), qRgba(255, 0, 0, 255)},
                                        {QRect(32, 8, 16, 16), qRgba(0, 255, 0, 255)},
                                        {QRect(16, 24, 16, 16), qRgba(0, 0, 255, 255)},
                                        {QRect(32, 24, 16, 16), qRgba(255, 255, 255, 255)}})));
}
