/*
 * Checks that texture bytes reach an image or a pixel buffer unchanged, row by row, and that an
 * unsupported pixel format gives no image and a log message.
 */
#include "Orvo/Device/OrvoUtilities+Textures.h"

#include "KesLogCapture.h"
#include "KesTestGPU.h"

#include <cstring>

namespace {

class OrvoTextureReadbackTest : public KesGPUTest {};

} // namespace

TEST_F(OrvoTextureReadbackTest, TexturesComeBackAsPremultipliedBlueGreenRedAlpha)
{
    mtl::TextureDescriptor descriptor;
    descriptor.width = 3;
    descriptor.height = 2;
    const mtl::TexturePtr texture = device->newTexture(descriptor);
    const std::uint8_t bytes[24] = {10, 20, 30, 40, 1, 2, 3, 255, 0, 0, 0, 0, 9, 8, 7, 6, 50, 60, 70, 80, 255, 255, 255, 255};
    texture->replaceRegion(mtl::Region::make2D(0, 0, 3, 2), 0, bytes, 12);

    const cg::ImagePtr image = OrvoCGImageCreateFromTexture(*texture, WDMRGBSpace_SRGB);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 3u);
    EXPECT_EQ(image->height(), 2u);
    EXPECT_EQ(image->bitmapInfo(), 0x2002u);
    ASSERT_EQ(image->data().size(), 24);
    EXPECT_EQ(0, std::memcmp(image->data().constData(), bytes, 24));

    // Rows of the pixel buffer may be longer than the texture's.
    cv::PixelBuffer pixels(4, 2, 20);
    // Texture rows take 12 bytes and buffer rows 20, so the second row must land at offset 20.
    // Byte 12, the first past the copied row, stays zero, and the buffer must be unlocked
    // afterwards.
    OrvoCopyTextureToPixelBuffer(*texture, pixels);
    EXPECT_FALSE(pixels.isLocked());
    EXPECT_EQ(0, std::memcmp(pixels.bytes().constData(), bytes, 12));
    EXPECT_EQ(0, std::memcmp(pixels.bytes().constData() + 20, bytes + 12, 12));
    EXPECT_EQ(pixels.bytes().at(12), 0);

    descriptor.pixelFormat = mtl::PixelFormat::R32Float;
    // The capture has to exist before the failing call, or its message would be missed.
    KesLogCapture log;
    EXPECT_FALSE(OrvoCGImageCreateFromTexture(*device->newTexture(descriptor), WDMRGBSpace_SRGB));
    EXPECT_TRUE(log.contains("Unsupported convertion"));
}
