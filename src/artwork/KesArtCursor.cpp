/*
 * Pairs a shared image with a hot spot in points; at scale 2 a hot spot of (4, 5) lies at pixel
 * (8, 10).
 */
#include "artwork/KesArtCursor.h"

KesArtCursorPtr KesArtCursor::cursorWithImage(KesArtImagePtr image, cg::Point hotSpot)
{
    return std::make_shared<const KesArtCursor>(std::move(image), hotSpot);
}

cg::ImagePtr KesArtCursor::bitmapForScale(double scale) const { return m_image ? m_image->bitmapForScale(scale) : nullptr; }

cg::Point KesArtCursor::hotSpotForScale(double scale) const { return cg::Point(m_hotSpot.x * scale, m_hotSpot.y * scale); }
