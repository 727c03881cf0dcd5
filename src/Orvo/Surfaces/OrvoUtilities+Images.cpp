/*
 * Creates images from raw RGBA bytes or encoded data and copies image bytes into pixel buffers.
 * Decoded images are redrawn as premultiplied BGRA in sRGB, the bitmap layout the pixel buffer
 * copy accepts.
 */
#include "Orvo/Surfaces/OrvoUtilities+Images.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/imageio/CGImageSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

cg::ImagePtr KesCGImageCreateWithRGBAData(const QByteArray &data, WDMRGBSpace space, std::uint32_t bitmapInfo, cg::Size size)
{
    // Written as a negated test so that NaN sizes fail too; fractions are cut off below, so a
    // width of 10.7 becomes 10.
    if (!(size.width >= 1 && size.height >= 1)) return nullptr;
    return cg::ImageCreateWithBitmapInfo(data, WDMRGBSpaceGetCGColorSpace(space), bitmapInfo, std::size_t(size.width),
                                         std::size_t(size.height));
}

cg::ImagePtr KesCGImageCreateFromImageData(const QByteArray &data)
{
    KesError error;
    const std::unique_ptr<imageio::ImageSource> source = imageio::ImageSource::create(data, QString(), &error);
    // Undecodable data and a source without images both give nil; otherwise only the first image
    // is used.
    if (!source || source->count() == 0) return nullptr;
    const cg::ImagePtr decoded = source->createImageAtIndex(0, &error);
    if (!decoded) return nullptr;
    return cg::ImageCreateRedrawn(*decoded, WDMRGBSpaceGetCGColorSpace(WDMRGBSpace_SRGB), OrvoBitmapInfoBGRAPremultiplied);
}

void OrvoCopyCGImageToPixelBuffer(const cg::Image &image, cv::PixelBuffer &pixelBuffer)
{
    if ((image.bitmapInfo() & OrvoBitmapInfoBGRAPremultiplied) != OrvoBitmapInfoBGRAPremultiplied) {
        KesLog("Image is in unsupported format");
        return;
    }
    // The copy is one block, not row by row, so padded rows would shift the picture: 100 pixels
    // need exactly 400 bytes.
    KES_ASSERT(pixelBuffer.bytesPerRow() == image.width() * 4, "Pixel buffer rows of %ld bytes for an image %ld pixels wide",
               long(pixelBuffer.bytesPerRow()), long(image.width()));
    const QByteArray bytes = image.data();
    pixelBuffer.lockBaseAddress();
    // The smaller size limits the copy; buffer bytes past the image's data keep their old
    // contents.
    std::memcpy(pixelBuffer.baseAddress(), bytes.constData(), std::min(std::size_t(bytes.size()), pixelBuffer.dataSize()));
    pixelBuffer.unlockBaseAddress();
}
