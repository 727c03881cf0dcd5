/*
 * Turns an image into pixels for a given scale and draws it into a context. drawInRect works out
 * the scale from the context's transform and asks CGImageForScale for a picture, which comes from
 * the handler's kept renderings or from the closest bitmap. A per-thread depth counter tells
 * drawing calls made inside a flipped handler that their space is upside down.
 */
#include "platform/graphics/NSImage.h"

#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"

#include <cmath>

namespace ns {

cg::BlendMode BlendModeForCompositingOperation(CompositingOperation operation)
{
    switch (operation) {
    case CompositingOperation::Clear: return cg::BlendMode::Clear;
    case CompositingOperation::Copy: return cg::BlendMode::Copy;
    case CompositingOperation::SourceOver: return cg::BlendMode::Normal;
    case CompositingOperation::SourceIn: return cg::BlendMode::SourceIn;
    case CompositingOperation::SourceOut: return cg::BlendMode::SourceOut;
    case CompositingOperation::SourceAtop: return cg::BlendMode::SourceAtop;
    case CompositingOperation::Multiply: return cg::BlendMode::Multiply;
    }
    return cg::BlendMode::Normal;
}

namespace {
// A count rather than a flag, so that when a nested flipped handler ends the outer one still
// counts as flipped. It is per thread because handlers may run on several threads at once.
thread_local int kesFlippedHandlerDepth = 0;
}

bool Image::isDrawingFlipped() { return kesFlippedHandlerDepth > 0; }

Image::Image(cg::Size size, bool flipped, DrawingHandler handler, std::vector<BitmapImageRepPtr> bitmaps)
    : m_size(size), m_flipped(flipped), m_handler(std::move(handler)), m_bitmaps(std::move(bitmaps))
{
}

ImagePtr Image::imageWithSize(cg::Size size, bool flipped, DrawingHandler handler)
{
    return std::make_shared<Image>(size, flipped, std::move(handler), std::vector<BitmapImageRepPtr>{});
}

ImagePtr Image::imageWithBitmaps(cg::Size size, std::vector<BitmapImageRepPtr> bitmaps)
{
    return std::make_shared<Image>(size, false, nullptr, std::move(bitmaps));
}

ImagePtr Image::imageWithCGImage(const cg::ImagePtr &picture, cg::Size size)
{
    std::vector<BitmapImageRepPtr> bitmaps;
    // A missing or unconvertible picture leaves the image without bitmaps; it keeps its size but
    // draws nothing.
    if (picture)
        if (BitmapImageRepPtr bitmap = BitmapImageRep::fromImage(*picture)) bitmaps.push_back(bitmap);
    return imageWithBitmaps(size, std::move(bitmaps));
}

ImagePtr Image::imageWithTemplate(bool isTemplate) const
{
    // Built from the parts, since the mutex cannot be copied. The copy shares the bitmaps but
    // starts with no kept renderings.
    auto copy = std::make_shared<Image>(m_size, m_flipped, m_handler, m_bitmaps);
    copy->m_template = isTemplate;
    return copy;
}

cg::ImagePtr Image::CGImageForScale(double scale) const
{
    // The negated comparisons also turn away NaN, which would break the ordering of the map's
    // keys.
    if (!(scale > 0) || !std::isfinite(scale) || !(m_size.width > 0) || !(m_size.height > 0)) return nullptr;
    if (m_handler) {
        // The lock is held while the handler runs, so a scale is not rendered twice at the same
        // time. It is not recursive: a handler may draw other images but must not draw its own.
        std::lock_guard<std::mutex> guard(m_lock);
        if (auto it = m_rendered.find(scale); it != m_rendered.end()) return it->second;
        // Rounding up keeps a partial last pixel: 10.2 points at scale 2 need 20.4 pixels and get
        // 21. A side above 32768 pixels is refused.
        const double w = std::ceil(m_size.width * scale), h = std::ceil(m_size.height * scale);
        if (w > (1 << 15) || h > (1 << 15)) return nullptr;
        const auto context = cg::Context::createBitmap(int(w), int(h), scale);
        if (!context) return nullptr;
        if (m_flipped) {
            // Moves the origin to the top edge and turns y over, so the handler's y = 0 lands at
            // the image's height and its y = height at 0.
            context->translateCTM(0, m_size.height);
            context->scaleCTM(1, -1);
            ++kesFlippedHandlerDepth;
        }
        m_handler(*context, cg::Rect(0, 0, m_size.width, m_size.height));
        if (m_flipped) --kesFlippedHandlerDepth;
        cg::ImagePtr picture = context->createImage();
        m_rendered.emplace(scale, picture);
        return picture;
    }
    BitmapImageRepPtr best;
    double bestScale = 0;
    for (const BitmapImageRepPtr &bitmap : m_bitmaps) {
        const double s = bitmap->pixelsWide() / m_size.width;
        // With bitmaps of scales 1, 2 and 3 and 1.5 wanted, 1 is taken first, 2 replaces it as
        // larger, and 3 is passed over because 2 already suffices. For 4 the search climbs to 3.
        if (!best || (bestScale < scale && s > bestScale) || (s >= scale && s < bestScale)) best = bitmap, bestScale = s;
    }
    return best ? best->CGImage() : nullptr;
}

void Image::drawInRect(cg::Context &context, const cg::Rect &rect, const cg::Rect &from, CompositingOperation operation, double fraction,
                       bool respectFlipped) const
{
    const cg::Rect target = rect.standardized();
    if (target.isEmpty() || !(m_size.width > 0) || !(m_size.height > 0)) return;
    cg::Rect source = from;
    const bool mirrored = source.size.height < 0;
    if (mirrored) source.size.height = -source.size.height;
    if (source.size.width <= 0 || source.size.height <= 0) source = cg::Rect(0, 0, m_size.width, m_size.height);
    // The device pixels the picture covers decide the scale it is drawn at.
    const cg::AffineTransform ctm = context.getCTM();
    // The root of the determinant is the context's mean scale. At a context scale of 2, 100 points
    // drawn into 120 give 2 × 1.2 = 2.4, rounded up to 3; whole scales let nearby sizes share one
    // kept rendering.
    const double deviceScale = std::sqrt(std::fabs(ctm.a * ctm.d - ctm.b * ctm.c)) * std::max(target.width() / source.width(), target.height() / source.height());
    const cg::ImagePtr picture = CGImageForScale(std::max(1.0, std::ceil(deviceScale)));
    if (!picture) return;
    // Two requests to mirror cancel each other, so the rows are turned only when exactly one is
    // made.
    const bool flip = mirrored != (respectFlipped && isDrawingFlipped());
    context.saveGState();
    context.setBlendMode(BlendModeForCompositingOperation(operation));
    context.setAlpha(fraction);
    // The whole picture is drawn below, so the clip is what hides the parts outside the source. It
    // must come before the transforms, while the target is still in the caller's coordinates.
    context.clipToRect(target);
    context.translateCTM(target.minX(), target.minY());
    if (flip) {
        context.translateCTM(0, target.height());
        context.scaleCTM(1, -1);
    }
    context.scaleCTM(target.width() / source.width(), target.height() / source.height());
    // For a source of 20 × 20 at (10, 0) and a target of 40 × 40 at (100, 50), unflipped, image
    // point (10, 0) moves to 0 and lands on (100, 50), and (30, 20) lands on (140, 90).
    context.translateCTM(-source.minX(), -source.minY());
    context.drawImage(cg::Rect(0, 0, m_size.width, m_size.height), picture);
    context.restoreGState();
}

} // namespace ns
