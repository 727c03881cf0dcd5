// The magnifier's arithmetic: the capture square and the pixel read at
// scales 1 and 2, the scale without a screen, and the loupe's shift at the
// screen's corners.
#include "editors/core/KesColorMagnifierGeometry.h"

#include <gtest/gtest.h>

TEST(KesColorMagnifierGeometryTest, TheCaptureSquareAndThePixelReadByScale)
{
    struct Case {
        double scale;
        double dimension;
        cg::Rect capture;
        cg::Point read;
    };
    // The square is 12 pixels wide, so its side in points is 12 / scale: 12 at scale 1 and 6 at
    // scale 2. Its origin is the pointer rounded down less half the side: 100.7 becomes 100, then
    // 94 or 97. The point read is half the side less one pixel, 6 - 1 = 5 or 3 - 0.5 = 2.5.
    const std::vector<Case> cases = {
        {1, 12, cg::Rect(94, 194, 12, 12), {5, 5}},
        {2, 6, cg::Rect(97, 197, 6, 6), {2.5, 2.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        const double d = KesColorMagnifierGeometry::captureDimension(c.scale);
        EXPECT_DOUBLE_EQ(d, c.dimension);
        EXPECT_EQ(KesColorMagnifierGeometry::captureRect({100.7, 200.2}, d), c.capture);
        EXPECT_EQ(KesColorMagnifierGeometry::readPoint(d, c.scale), c.read);
    }
    EXPECT_DOUBLE_EQ(KesColorMagnifierGeometry::backingScale(2, true), 2);
    // With the flag false the given scale of 2 is ignored and 1 is used.
    EXPECT_DOUBLE_EQ(KesColorMagnifierGeometry::backingScale(2, false), 1);
}

TEST(KesColorMagnifierGeometryTest, TheLoupeShiftsUpAndLeftOnlyNearTheBottomRightCorner)
{
    const cg::Rect screen(0, 0, 1280, 800);
    struct Case {
        const char *name;
        cg::Point pointer;
        cg::Point offset;
    };
    // The shift is the amount by which the window overhangs the right or bottom edge. At x = 1279
    // it reaches 1339, which is 59 past 1280; at x = 1270 it reaches 1330, so 50. An overhang at
    // the left or top is left alone, though the window then starts at -60.
    const std::vector<Case> cases = {
        {"the bottom-right corner", {1279, 799}, {-59, -59}},
        {"the top-left corner", {0, 0}, {0, 0}},
        {"the middle", {640, 400}, {0, 0}},
        {"the right edge only", {1270, 400}, {-50, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A 120-point window centred on the pointer.
        const cg::Rect window(c.pointer.x - 60, c.pointer.y - 60, 120, 120);
        EXPECT_EQ(KesColorMagnifierGeometry::loupeFrameOffset(window, screen), c.offset);
    }
}
