/*
 * Renders a drawing handler into bitmaps on demand and keeps one per scale. Both ways of drawing,
 * into an artwork context and through a platform image, ask bitmapForScale for the picture at the
 * target's base scale.
 */
#include "artwork/KesArtImage.h"

#include <cmath>

KesArtImagePtr KesArtImage::imageWithSize(cg::Size size, bool flipped, Handler handler)
{
    return std::make_shared<const KesArtImage>(size, flipped, std::move(handler));
}

cg::ImagePtr KesArtImage::bitmapForScale(double scale) const
{
    if (!std::isfinite(scale) || !(scale > 0) || !std::isfinite(m_size.width) || !std::isfinite(m_size.height)) return nullptr;
    const double w = std::ceil(m_size.width * scale), h = std::ceil(m_size.height * scale);
    // Sizes round up, so 10.2 points at scale 1.5 need 16 pixels. The bounds are checked before
    // the conversion to int.
    if (!(w >= 1) || !(h >= 1) || w > 32768 || h > 32768) return nullptr;
    // Held while the handler runs, so concurrent callers render a scale once. The mutex is not
    // recursive: a handler must not draw its own image.
    std::lock_guard<std::mutex> hold(m_lock);
    if (auto found = m_bitmaps.find(scale); found != m_bitmaps.end()) return found->second;
    auto bitmap = cg::Context::createBitmap(int(w), int(h), scale);
    if (!bitmap) return nullptr;
    // Sends y to height - y, putting the handler's y 0 at the top edge.
    if (m_flipped) {
        bitmap->translateCTM(0, m_size.height);
        bitmap->scaleCTM(1, -1);
    }
    KesArtContext context(*bitmap, m_flipped);
    // The handler's answer is not read; the picture is kept either way.
    if (m_handler) m_handler(context, cg::Rect(0, 0, m_size.width, m_size.height));
    cg::ImagePtr picture = bitmap->createImage();
    m_bitmaps.emplace(scale, picture);
    return picture;
}

ns::ImagePtr KesArtImage::nsImage(const KesArtImagePtr &image)
{
    if (!image) return nullptr;
    // The closure shares ownership, keeping the image alive for later draws.
    return ns::Image::imageWithSize(image->size(), false, [image](cg::Context &context, const cg::Rect &rect) {
        const cg::ImagePtr picture = image->bitmapForScale(context.baseScale());
        if (!picture) return false;
        context.drawImage(rect, picture);
        return true;
    });
}

void KesArtImage::drawInRect(KesArtContext &context, const cg::Rect &rect) const
{
    if (!KesArtIsFinite(rect)) return;
    const cg::ImagePtr picture = bitmapForScale(context.cg().baseScale());
    if (!picture) return;
    if (context.isFlipped()) {
        // Upright in a flipped drawing: the picture's top at the rectangle's smallest y.
        context.save();
        context.translate(0, rect.minY() + rect.maxY());
        context.scale(1, -1);
        context.cg().drawImage(rect, picture);
        context.restore();
        return;
    }
    context.cg().drawImage(rect, picture);
}
