// The image well's and the movie preview's texts and geometry: tool tips,
// labels, where an image fits, where the prompt goes and the seek line.
#include "editors/core/KesResourceWellText.h"

#include "platform/core/KesByteCountText.h"
#include "platform/graphics/CGContext.h"

#include "KesTestSupport.h"

#include <gtest/gtest.h>

TEST(KesResourceWellTextTest, TheToolTipNamesTypeSizeScaleAndBytes)
{
    EXPECT_EQ(KesResourceWellText::tooltipForResource(nullptr), QStringLiteral("No Image. Open or drop image file here."));
    auto picture = cg::Context::createBitmap(200, 100);
    picture->setRGBFillColor(0, 0, 1, 1);
    picture->fillRect(cg::Rect(0, 0, 200, 100));
    // The same 200 × 100 pixels are described at two scales: at 2 the size is halved to 100 × 50
    // and the suffix is added, at 1 the pixel size stands alone.
    for (const double scale : {2.0, 1.0}) {
        SCOPED_TRACE(scale);
        const KesImageResourcePtr resource = KesImageResource::imageResourceFromCGImage(picture->createImage(), scale);
        ASSERT_TRUE(resource);
        const QString size = scale == 2 ? QStringLiteral("100\u00d750 (@2x)") : QStringLiteral("200\u00d7100");
        // The byte count is taken from the resource itself, since the length of the encoded PNG is
        // not fixed by this test.
        EXPECT_EQ(KesResourceWellText::tooltipForResource(resource),
                  QStringLiteral("PNG Image\n") + size + QLatin1Char('\n') + KesByteCountText(resource->data().size()));
        EXPECT_EQ(KesResourceWellText::formatLabel(resource), QStringLiteral("PNG (") + KesByteCountText(resource->data().size()) + QLatin1Char(')'));
    }
    // The label is empty without a resource, unlike the tool tip, which then shows a prompt.
    EXPECT_EQ(KesResourceWellText::formatLabel(nullptr), QString());
}

TEST(KesResourceWellTextTest, TheDurationLabel)
{
    const struct {
        double seconds;
        const char *text;
    } cases[] = {{0.4, "< 0s"}, {0.999, "< 0s"}, {1, "00:01"}, {59.4, "00:59"}, {59.5, "01:00"}, {3725, "62:05"}, {2, "00:02"}};
    // Values below 1 are caught before rounding, so 0.999 does not become 00:01. From 1 on,
    // seconds are rounded first: 59.5 gives 60 and carries into 01:00. There are no hours: 3725 =
    // 62 × 60 + 5.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(KesResourceWellText::durationLabel(c.seconds), QString::fromUtf8(c.text));
    }
}

TEST(KesResourceWellTextTest, WhereThingsGo)
{
    // A 50 × 20 image in a 120 × 100 well is enlarged to fit within the margin.
    const cg::Rect fitted = KesResourceWellText::scaledImageRect(cg::Rect(0, 0, 120, 100), {50, 20});
    // A margin of 10 leaves 100 × 80. The smaller of 100 / 50 and 80 / 20 is 2, which gives 100 ×
    // 40, centred at y = (100 − 40) / 2 = 30.
    EXPECT_EQ(fitted, cg::Rect(10, 30, 100, 40));
    // A large one is reduced, centred.
    EXPECT_EQ(KesResourceWellText::scaledImageRect(cg::Rect(0, 0, 120, 100), {400, 800}), cg::Rect(40, 10, 40, 80));
    EXPECT_EQ(KesResourceWellText::promptRect(cg::Rect(0, 0, 120, 100)), cg::Rect(10, 40, 100, 60));

    const cg::Rect frame(0, 0, 200, 120);
    EXPECT_EQ(KesResourceWellText::seekLineBounds(frame), cg::Rect(0, 0, 1, 114));
    const struct {
        double pointer, x;
    } lines[] = {{-20, 4}, {0, 4}, {57.8, 57}, {195, 195}, {199.5, 195}, {500, 195}};
    // The line's x is rounded down, 57.8 to 57, and held between 4 and 195, which is 5 short of
    // the frame's width.
    for (const auto &l : lines) {
        SCOPED_TRACE(l.pointer);
        EXPECT_DOUBLE_EQ(KesResourceWellText::seekLineX(l.pointer, frame), l.x);
    }
    // Time follows the pointer over the full width, 50 / 200 × 2 = 0.5, not the line's narrower
    // range, so both ends of the movie can be reached.
    EXPECT_DOUBLE_EQ(KesResourceWellText::scrubTime(50, frame, 2), 0.5);
    EXPECT_DOUBLE_EQ(KesResourceWellText::scrubTime(-5, frame, 2), 0);
    EXPECT_DOUBLE_EQ(KesResourceWellText::scrubTime(900, frame, 2), 2);
}
