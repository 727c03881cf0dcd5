#pragma once
// An image made from a size, a flipped flag and a drawing handler: the
// handler runs when the image is rendered, not when it is made, once for
// each scale it is rendered at (the pictures are kept per scale). A flipped
// image runs its handler with y growing downwards from the top.

#include "artwork/KesArtContext.h"
#include "platform/graphics/NSImage.h"

#include <map>
#include <mutex>

class KesArtImage;
using KesArtImagePtr = std::shared_ptr<const KesArtImage>;

class KesArtImage {
public:
    // The handler gets the image's rectangle (0, 0, width, height) and answers whether it drew.
    using Handler = std::function<bool(KesArtContext &context, const cg::Rect &rect)>;

    static KesArtImagePtr imageWithSize(cg::Size size, bool flipped, Handler handler);

    cg::Size size() const { return m_size; }
    bool isFlipped() const { return m_flipped; }
    // The picture at the scale: ceil(width × scale) × ceil(height × scale)
    // pixels, shadows in points. Null for an empty or non-finite size or scale.
    cg::ImagePtr bitmapForScale(double scale) const;
    // The platform image of it: a drawing handler that draws the picture
    // rendered at the scale the image is drawn at (pictures kept per scale here).
    static ns::ImagePtr nsImage(const KesArtImagePtr &image);
    // Draws the picture into the rectangle, rendered at the context's base scale.
    void drawInRect(KesArtContext &context, const cg::Rect &rect) const;

    KesArtImage(cg::Size size, bool flipped, Handler handler) : m_size(size), m_flipped(flipped), m_handler(std::move(handler)) {}

private:
    cg::Size m_size;
    bool m_flipped;
    Handler m_handler;
    mutable std::mutex m_lock;
    mutable std::map<double, cg::ImagePtr> m_bitmaps;
};
