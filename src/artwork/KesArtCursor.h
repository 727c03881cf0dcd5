#pragma once
// A cursor as the artwork makes it: a picture (an image rendered per scale)
// and a hot spot in points measured from the picture's top-left corner, y
// growing downwards, as platform cursors take it. The window layer turns it
// into a platform cursor at the screen's scale; the hot spot scales with the
// picture, so it stays on the same point of the drawing.

#include "artwork/KesArtImage.h"

class KesArtCursor;
using KesArtCursorPtr = std::shared_ptr<const KesArtCursor>;

class KesArtCursor {
public:
    static KesArtCursorPtr cursorWithImage(KesArtImagePtr image, cg::Point hotSpot);

    const KesArtImagePtr &image() const { return m_image; }
    cg::Point hotSpot() const { return m_hotSpot; }
    // The picture at the scale (null where the image gives none).
    cg::ImagePtr bitmapForScale(double scale) const;
    // The hot spot in the picture's pixels at that scale, from its top-left corner.
    cg::Point hotSpotForScale(double scale) const;

    KesArtCursor(KesArtImagePtr image, cg::Point hotSpot) : m_image(std::move(image)), m_hotSpot(hotSpot) {}

private:
    KesArtImagePtr m_image;
    cg::Point m_hotSpot;
};
