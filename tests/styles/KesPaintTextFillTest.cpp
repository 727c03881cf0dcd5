/*
 * Checks what paints answer when text is to be filled with them. A colour paint answers a plain
 * colour; gradient, image and video paints answer a picture of the text bounds together with the
 * tile where it belongs. Movies contribute their first frame, so the tests give them a frame of a
 * known colour and read back a pixel from the answer.
 */
#include "KesTestSupport.h"

#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "styles/KesTextFillColor.h"

#include "values/KesColor.h"
#include "values/KesImage.h"
#include "values/KesNumber.h"

#include <QtGui/QImage>
#include <gtest/gtest.h>

namespace {

// The bytes are no playable movie. The picture comes from the frame handed over beside them, so no
// decoding of the movie is needed.
KesImagePtr movieWithFirstFrame(QColor colour)
{
    QImage frame(4, 4, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(colour);
    return KesImage::imageWithResource(std::make_shared<const KesImageResource>(QStringLiteral("public.mpeg-4"), QByteArray("movie"), 1,
                                                                                 KesSize2D{4, 4}, std::make_shared<const cg::Image>(frame), 3));
}

// Works only for a pattern fill, so callers assert isPattern first. The middle pixel stays clear
// of the edges, where scaling could blend colours.
QColor centrePixel(const KesTextFillColor &fill)
{
    const QImage &image = fill.pattern->qImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(KesPaintTextFill, ColourPaintAnswersItsColour)
{
    const auto paint = KesPaintColor::paintColorWithColor(KesColor::red(), QStringLiteral("fill_"));
    const KesTextFillColor fill = paint->colorForFillingTextWithBounds(cg::Rect{{0, 0}, {10, 10}}, nullptr);
    EXPECT_FALSE(fill.isPattern());
    // Stops the test before the components are indexed if there are not three of them.
    ASSERT_EQ(fill.color.components.size(), 3u);
    EXPECT_NEAR(fill.color.components[0], 1, 1e-6);
    EXPECT_NEAR(fill.color.components[1], 0, 1e-6);
}

TEST(KesPaintTextFill, OtherPaintsAnswerPicturesOfTheBounds)
{
    // Sizes round up to whole pixels, but a tiny excess is ignored: 10.00005 gives 10, where a
    // plain round up would give 11, and 7.2 gives 8.
    const cg::Rect bounds{{3, 4}, {10.00005, 7.2}};
    const KesPaintPtr paints[] = {KesPaintGradientAxial::defaultPaintWithAttributePrefix(QStringLiteral("fill_")),
                                  KesPaintGradientRadial::defaultPaintWithAttributePrefix(QStringLiteral("fill_")),
                                  KesPaintGradientAngular::defaultPaintWithAttributePrefix(QStringLiteral("fill_")),
                                  KesPaintImage::defaultPaintWithAttributePrefix(QStringLiteral("fill_")),
                                  KesPaintVideo::defaultPaintWithAttributePrefix(QStringLiteral("fill_"))};
    for (const KesPaintPtr &paint : paints) {
        const KesTextFillColor fill = paint->colorForFillingTextWithBounds(bounds, nullptr);
        ASSERT_TRUE(fill.isPattern()) << paint->className().toStdString();
        EXPECT_EQ(fill.pattern->width(), 10u) << paint->className().toStdString();
        EXPECT_EQ(fill.pattern->height(), 8u) << paint->className().toStdString();
        // The tile starts at the origin of the bounds, so the picture lies under the text and not
        // at (0, 0).
        EXPECT_EQ(fill.tile.origin.x, 3);
        EXPECT_EQ(fill.tile.origin.y, 4);
    }
}

TEST(KesPaintTextFill, MoviesFillTextWithTheirFirstFrame)
{
    // Both kinds show the frame; a paint without a movie shows a transparent picture, never a failure.
    const auto automatic = KesPaintVideoAutomatic::paintVideoWithVideo(movieWithFirstFrame(Qt::blue), KesPaintFitMode_Stretch,
                                                                       {.volume = KesNumber::numberWithValue(1)}, QStringLiteral("fill_"));
    const auto manual = automatic->changingVideoKind(KesVideoKind_Manual);
    // The first entry is converted because a braced list in a range for needs one common element
    // type.
    for (const KesPaintPtr &paint : {KesPaintPtr(automatic), manual}) {
        const KesTextFillColor fill = paint->colorForFillingTextWithBounds(cg::Rect{{0, 0}, {8, 8}}, nullptr);
        ASSERT_TRUE(fill.isPattern());
        const QColor pixel = centrePixel(fill);
        EXPECT_EQ(pixel.blue(), 255);
        EXPECT_EQ(pixel.red(), 0);
    }

    const auto empty = KesPaintVideoAutomatic::paintVideoWithVideo(KesImage::zero(), KesPaintFitMode_Stretch, {.volume = KesNumber::numberWithValue(1)},
                                                                   QStringLiteral("fill_"));
    const KesTextFillColor none = empty->colorForFillingTextWithBounds(cg::Rect{{0, 0}, {8, 8}}, nullptr);
    ASSERT_TRUE(none.isPattern());
    // Zero alpha tells an empty picture from a black one.
    EXPECT_EQ(centrePixel(none).alpha(), 0);
}
