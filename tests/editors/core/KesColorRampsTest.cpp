// The colour sliders' shared geometry and the colour square's picture:
// bar, track and knob in a 126 × 30 slider, and the pixels of the hue's
// square, refilled only when the hue changes beyond the tolerance.
#include "editors/core/KesBrightnessSaturationRampBitmap.h"
#include "editors/core/KesColorSliderGeometry.h"

#include <gtest/gtest.h>

namespace {

std::array<int, 3> kesPixel(KesBrightnessSaturationRampBitmap &bitmap, int column, int row)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bitmap.bytes().constData()) + row * 768 + column * 3;
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(KesColorSliderGeometryTest, BarTrackAndKnobOfA126By30Slider)
{
    const cg::Size bounds{126, 30};
    EXPECT_EQ(KesColorSliderGeometry::barRect(bounds), cg::Rect(12, 10, 102, 10));
    EXPECT_EQ(KesColorSliderGeometry::trackRect(bounds), cg::Rect(13, 10, 100, 10));
    struct Case {
        float value;
        double x;
    };
    for (const Case &c : {Case{0, 1}, Case{0.5f, 50.5}, Case{1, 100}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(KesColorSliderGeometry::knobRect(bounds, c.value, 1), cg::Rect(c.x, 3, 24, 24));
    }
}

TEST(KesBrightnessSaturationRampBitmapTest, WhiteToTheHueAcrossAndBlackDownwards)
{
    KesBrightnessSaturationRampBitmap bitmap;
    bitmap.setHue(0);
    EXPECT_EQ(bitmap.bytes().size(), 256 * 768);
    EXPECT_EQ(kesPixel(bitmap, 0, 0), (std::array<int, 3>{254, 254, 254}));
    EXPECT_EQ(kesPixel(bitmap, 255, 0), (std::array<int, 3>{254, 0, 0}));
    for (int column = 0; column < 256; ++column) {
        SCOPED_TRACE(column);
        ASSERT_EQ(kesPixel(bitmap, column, 255), (std::array<int, 3>{0, 0, 0}));
    }
    // A third of a turn: the pure green on the right, half brightness halfway down.
    bitmap.setHue(1.0 / 3);
    EXPECT_EQ(kesPixel(bitmap, 255, 0), (std::array<int, 3>{0, 254, 0}));
    EXPECT_EQ(kesPixel(bitmap, 255, 128), (std::array<int, 3>{0, 126, 0}));
}

TEST(KesBrightnessSaturationRampBitmapTest, AHueWithinTheToleranceRebuildsNothing)
{
    KesBrightnessSaturationRampBitmap bitmap;
    bitmap.setHue(0.5);
    bitmap.bytes();
    EXPECT_EQ(bitmap.fillCount(), 1);
    bitmap.setHue(0.5 + 0.5e-4);
    bitmap.bytes();
    EXPECT_EQ(bitmap.fillCount(), 1);
    EXPECT_TRUE(bitmap.isValidForCurrentHue());
    bitmap.setHue(0.6);
    EXPECT_FALSE(bitmap.isValidForCurrentHue());
    bitmap.bytes();
    EXPECT_EQ(bitmap.fillCount(), 2);
    // Clamped to the turn.
    bitmap.setHue(4);
    EXPECT_DOUBLE_EQ(bitmap.hue(), 1);
}
