/*
 * Builds images derived from another one and finds bitmaps by scale. The filled, tinted and
 * upside-down images hold a handler that captures its source by shared pointer, so the source
 * lives as long as they do and is drawn only when a picture is needed. The hue strip instead has
 * its pixels computed at once into one bitmap.
 */
#include "platform/graphics/NSImage+Bitmaps.h"

#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/graphics/CGContext.h"

namespace ns {

ImagePtr ImageFilledWithColor(const ImagePtr &image, const cg::Color &color, cg::Size size)
{
    if (!image) return nullptr;
    // Only a size with both sides zero stands for the image's own; (0, 20) is taken as given.
    const cg::Size target = (size.width == 0 && size.height == 0) ? image->size() : size;
    return Image::imageWithSize(target, false, [image, color](cg::Context &context, const cg::Rect &rect) {
        context.setFillColor(color);
        image->drawInRect(context, rect, cg::Rect(), CompositingOperation::SourceOver, 1);
        // The saved state confines the blend mode to this fill. Source-atop keeps the coverage
        // already there, so clear pixels stay clear and a half-covered edge stays half covered.
        context.saveGState();
        context.setBlendMode(BlendModeForCompositingOperation(CompositingOperation::SourceAtop));
        context.fillRect(rect);
        context.restoreGState();
        return true;
    });
}

ImagePtr ImageTintedWithColor(const ImagePtr &image, const cg::Color &color)
{
    if (!image) return nullptr;
    const ImagePtr silhouette = ImageFilledWithColor(image, color, image->size());
    return Image::imageWithSize(image->size(), false, [image, silhouette](cg::Context &context, const cg::Rect &rect) {
        image->drawInRect(context, rect, cg::Rect(), CompositingOperation::SourceOver, 1);
        silhouette->drawInRect(context, rect, cg::Rect(), CompositingOperation::Multiply, 1);
        return true;
    });
}

ImagePtr ImageUpsideDown(const ImagePtr &image)
{
    if (!image) return nullptr;
    const cg::Size size = image->size();
    // A flipped handler drawing the rows mirrored while respecting the flip:
    // the two flips do not cancel, the mirror does.
    return Image::imageWithSize(size, true, [image, size](cg::Context &context, const cg::Rect &rect) {
        // The negative height and the flipped handler each ask for a mirror, so drawInRect adds
        // none, and the handler's flipped context is what turns the rows over.
        image->drawInRect(context, rect, cg::Rect(0, 0, size.width, -size.height), CompositingOperation::Copy, 1, true);
        return true;
    });
}

BitmapImageRepPtr ImageBitmap(const Image &image)
{
    return image.representations().empty() ? nullptr : image.representations().front();
}

std::vector<BitmapImageRepPtr> ImageBitmaps(const Image &image) { return image.representations(); }

BitmapImageRepPtr ImageBitmapForScale(const Image &image, double scale)
{
    // The comparison is exact: for a 32 × 32 image, a 64 × 64 bitmap answers to 2, while 64 × 48
    // gives min(2, 1.5) = 1.5.
    for (const BitmapImageRepPtr &bitmap : image.representations())
        if (ImageScaleForSize(image, cg::Size(bitmap->width(), bitmap->height())) == scale) return bitmap;
    return nullptr;
}

double ImageScaleForSize(const Image &image, cg::Size size)
{
    return std::min(size.width / image.size().width, size.height / image.size().height);
}

ImagePtr ImageHueImageVertical(bool vertical)
{
    const int w = vertical ? 1 : 256, h = vertical ? 256 : 1;
    // The pixels are packed without padding, so the same 768 bytes serve as one row of 256 or as
    // 256 rows of one.
    QByteArray pixels(256 * 3, '\0');
    for (int i = 0; i < 256; ++i) {
        double r, g, b;
        cg::ColorHSBToRGB(i / 255.0, 1, 1, &r, &g, &b);
        pixels[i * 3] = char(static_cast<unsigned char>(r * 255));
        pixels[i * 3 + 1] = char(static_cast<unsigned char>(g * 255));
        pixels[i * 3 + 2] = char(static_cast<unsigned char>(b * 255));
    }
    const BitmapLayout layout{w, h, 8, 3, false, false, false, w * 3, 24};
    BitmapImageRepPtr bitmap =
        BitmapImageRep::create(layout, pixels, cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), QStringLiteral("NSDeviceRGBColorSpace"));
    return Image::imageWithBitmaps(cg::Size(w, h), {bitmap});
}

} // namespace ns
