/*
 * Checks that a cursor's bitmap and hot spot grow by the same factor, so the pointer keeps its
 * place on the picture at any of the tested scales, and that a missing picture gives null.
 */
#include "artwork/KesArtCursor.h"

#include "KesArtRecording.h"

#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

TEST(KesArtCursor, PictureAndHotSpotScaleTogether)
{
    // One painted point in a corner of an otherwise empty, non-square picture shows both a flip
    // and swapped sides.
    const KesArtImagePtr image = KesArtImage::imageWithSize(cg::Size(16, 12), false, [](KesArtContext &context, const cg::Rect &) {
        context.setFill(KesArtColor::black());
        context.fillRect(cg::Rect(0, 0, 1, 1)); // the lower-left point
        return true;
    });
    const KesArtCursorPtr cursor = KesArtCursor::cursorWithImage(image, cg::Point(3, 4));
    EXPECT_EQ(cursor->image().get(), image.get());
    EXPECT_EQ(cursor->hotSpot(), cg::Point(3, 4));
    for (double scale : {1.0, 2.0, 3.0}) {
        const cg::ImagePtr picture = cursor->bitmapForScale(scale);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), std::size_t(16 * scale));
        EXPECT_EQ(picture->height(), std::size_t(12 * scale));
        // At scale 3 the picture is 48 × 36 pixels and the hot spot (3, 4) becomes (9, 12).
        EXPECT_EQ(cursor->hotSpotForScale(scale), cg::Point(3 * scale, 4 * scale));
        // From the top-left: the painted point is in the picture's last row.
        EXPECT_GT(qAlpha(picture->qImage().pixel(0, int(12 * scale) - 1)), 200);
        EXPECT_EQ(qAlpha(picture->qImage().pixel(0, 0)), 0);
    }
    // No bitmap can have zero size, so scale 0 gives null, as does a cursor without an image.
    EXPECT_EQ(cursor->bitmapForScale(0), nullptr);
    EXPECT_EQ(KesArtCursor::cursorWithImage(nullptr, cg::Point())->bitmapForScale(1), nullptr);
}
