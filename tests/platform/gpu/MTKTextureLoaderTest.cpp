#include "platform/gpu/MTKTextureLoader.h"

#include "KesTestGPU.h"
#include "platform/gpu/MTLDevice.h"

#include <vector>

namespace {

class MTKTextureLoaderTest : public KesGPUTest {};

// 6 × 4 pixels, each its own blue and green, red 200, alpha 255, in rows
// padded to 32 bytes.
std::vector<std::uint8_t> loaderTestPixels()
{
    std::vector<std::uint8_t> bytes(32 * 4, 0xEE);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            std::uint8_t *p = &bytes[std::size_t(y * 32 + x * 4)];
            p[0] = std::uint8_t(x * 40), p[1] = std::uint8_t(y * 60), p[2] = 200, p[3] = 255;
        }
    return bytes;
}

} // namespace

// The bytes arrive as they were (no sRGB decoding, rows read at their
// stride), in the storage and usage asked for, with every mipmap level
// down to 1 × 1 made from the one above.
TEST_F(MTKTextureLoaderTest, LoadsPixelsWithTheirMipmaps)
{
    mtk::TextureLoader loader(device);
    const std::vector<std::uint8_t> bytes = loaderTestPixels();
    for (const bool mipmaps : {false, true}) {
        SCOPED_TRACE(mipmaps ? "mipmaps" : "one level");
        KesError error;
        const mtl::TexturePtr texture = loader.newTextureWithPixels({bytes.data(), 32, 6, 4}, {.generateMipmaps = mipmaps}, &error);
        ASSERT_NE(texture, nullptr) << error.message.toStdString();
        EXPECT_EQ(texture->storageMode(), mtl::StorageMode::Private);
        EXPECT_EQ(texture->usage(), std::uint32_t(mtl::TextureUsageShaderRead));
        EXPECT_EQ(texture->pixelFormat(), mtl::PixelFormat::BGRA8Unorm);
        ASSERT_EQ(texture->mipmapLevelCount(), mipmaps ? 3u : 1u);
        const QImage level0 = kesReadTexture(texture);
        ASSERT_EQ(level0.size(), QSize(6, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(level0.pixel(x, y), qRgba(200, y * 60, x * 40, 255)) << x << "," << y;
        if (!mipmaps) continue;
        // Level 2 is one pixel: about the mean of the whole picture.
        const QImage level2 = kesReadTexture(texture, 2);
        ASSERT_EQ(level2.size(), QSize(1, 1));
        EXPECT_EQ(qRed(level2.pixel(0, 0)), 200);
        EXPECT_NEAR(qGreen(level2.pixel(0, 0)), 90, 25);
        EXPECT_NEAR(qBlue(level2.pixel(0, 0)), 100, 25);
        EXPECT_EQ(qAlpha(level2.pixel(0, 0)), 255);
    }
}

TEST_F(MTKTextureLoaderTest, RefusesWhatItCannotLoad)
{
    mtk::TextureLoader loader(device);
    const std::vector<std::uint8_t> bytes = loaderTestPixels();
    struct Case {
        const char *name;
        mtk::TextureLoaderPixels pixels;
        mtk::TextureLoaderOptions options;
    };
    const std::uint32_t past = device->maxTextureSize() + 1;
    for (const Case &c : {Case{"no bytes", {nullptr, 32, 6, 4}, {}}, Case{"no width", {bytes.data(), 32, 0, 4}, {}},
                          Case{"short rows", {bytes.data(), 20, 6, 4}, {}}, Case{"sRGB", {bytes.data(), 32, 6, 4}, {.SRGB = true}},
                          Case{"past the device's limit", {bytes.data(), std::size_t(past) * 4, past, 1}, {}}}) {
        SCOPED_TRACE(c.name);
        KesError error;
        EXPECT_EQ(loader.newTextureWithPixels(c.pixels, c.options, &error), nullptr);
        EXPECT_EQ(error.domain, mtl::KesGPUErrorDomain);
        EXPECT_FALSE(error.message.isEmpty());
    }
}
