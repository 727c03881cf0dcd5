/*
 * Copies a texture's pixels to CPU memory, either into a new tightly packed image or into a
 * caller's pixel buffer with its own row stride.
 */
#include "Orvo/Device/OrvoUtilities+Textures.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"

cg::ImagePtr OrvoCGImageCreateFromTexture(const mtl::Texture &texture, WDMRGBSpace space)
{
    if (texture.pixelFormat() != mtl::PixelFormat::BGRA8Unorm) {
        KesLog("Unsupported convertion");
        return nullptr;
    }
    const std::uint32_t width = texture.width();
    const std::uint32_t height = texture.height();
    // Widened before multiplying so a large texture does not overflow 32 bits; left uninitialized
    // because the read below fills every byte.
    QByteArray bytes(qsizetype(width) * height * 4, Qt::Uninitialized);
    texture.getBytes(bytes.data(), std::size_t(width) * 4, mtl::Region::make2D(0, 0, width, height), 0);
    return KesCGImageCreateWithRGBAData(bytes, space, OrvoBitmapInfoBGRAPremultiplied, cg::Size{double(width), double(height)});
}

void OrvoCopyTextureToPixelBuffer(const mtl::Texture &texture, cv::PixelBuffer &pixelBuffer)
{
    KES_ASSERT(pixelBuffer.width() >= texture.width() && pixelBuffer.height() >= texture.height(),
               "A pixel buffer of %ld x %ld pixels for a texture of %d x %d", long(pixelBuffer.width()), long(pixelBuffer.height()),
               int(texture.width()), int(texture.height()));
    pixelBuffer.lockBaseAddress();
    // Rows may be padded, so the stride comes from the buffer, not from width × 4. The base
    // address is valid only while locked.
    texture.getBytes(pixelBuffer.baseAddress(), pixelBuffer.bytesPerRow(), mtl::Region::make2D(0, 0, texture.width(), texture.height()), 0);
    pixelBuffer.unlockBaseAddress();
}
