#pragma once
// An image as it shows on screen (drawn upright into a recording of its own
// size at a scale), and the extent of what it painted.

#include "KesArtRecording.h"

#include "artwork/KesArtImage.h"

#include <cmath>
#include <memory>

inline std::unique_ptr<KesArtRecording> kesShownImage(const KesArtImagePtr &image, double scale = 1)
{
    auto r = std::make_unique<KesArtRecording>(int(std::ceil(image->size().width)), int(std::ceil(image->size().height)), scale);
    image->drawInRect(*r->context, cg::Rect(0, 0, image->size().width, image->size().height));
    return r;
}

// The pixel columns and rows (y from the bottom) whose alpha passes the threshold, as
// a rectangle of pixel edges; the null rectangle when none does.
inline cg::Rect kesPaintedExtent(const KesArtRecording &r, double threshold = 0.02)
{
    int x0 = r.width(), y0 = r.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.at(x, y).a > threshold) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return cg::Rect::null();
    return cg::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

inline bool kesSamePixels(const KesArtRecording &a, const KesArtRecording &b)
{
    return a.bitmap->bitmapData() == b.bitmap->bitmapData();
}
