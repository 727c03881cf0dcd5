/*
 * Checks whether a filled or open path meets a rectangle or another path. A table of shapes is run
 * against one fixed rectangle, then pairs of paths are compared under the non-zero rule. Both
 * tests build their shapes from rectangles and from the small polyline helper, and expect touching
 * or crossing without shared area to count as meeting.
 */
#include "platform/graphics/CGPath+Intersection.h"

#include <gtest/gtest.h>

using namespace cg;

namespace {

// The first point must become a move, since a line needs a current point to start from. An empty
// list adds no points.
PathRef polyline(std::initializer_list<Point> points, bool closed)
{
    MutablePath p;
    bool first = true;
    for (const Point &point : points) {
        if (first) p.moveTo(point);
        else p.lineTo(point);
        first = false;
    }
    if (closed) p.closeSubpath();
    return p.copy();
}

} // namespace

TEST(CGPathIntersection, PathsAgainstARectangle)
{
    // The band spans 10 to 30 on both axes, so a shape starting at 31 misses it by 1.
    const Rect band(10, 10, 20, 20);
    struct Case {
        const char *name;
        PathRef path;
        bool intersects;
    };
    // The last case is the tightest: the line from (25, 35) to (35, 25) follows x + y = 60 and
    // meets the band at its corner (30, 30) alone.
    const Case cases[] = {
        {"a square overlapping a corner", Path::makeRect(Rect(25, 25, 10, 10)), true},
        {"a square inside", Path::makeRect(Rect(15, 15, 2, 2)), true},
        {"a square around the band", Path::makeRect(Rect(0, 0, 100, 100)), true},
        {"a square beside it", Path::makeRect(Rect(40, 10, 5, 5)), false},
        {"a triangle whose bounds touch but whose area does not", polyline({{31, 31}, {60, 31}, {31, 60}}, true), false},
        {"a horizontal line crossing", polyline({{0, 20}, {50, 20}}, false), true},
        {"a vertical line inside", polyline({{20, 12}, {20, 18}}, false), true},
        {"a line passing by", polyline({{0, 40}, {50, 40}}, false), false},
        {"a diagonal line crossing a corner", polyline({{25, 35}, {35, 25}}, false), true},
    };
    for (const Case &c : cases) EXPECT_EQ(PathIntersectsRect(*c.path, band), c.intersects) << c.name;
    // A rubber band without area still touches what it crosses.
    EXPECT_TRUE(PathIntersectsRect(*Path::makeRect(Rect(0, 0, 10, 10)), Rect(5, -5, 0, 20)));
}

TEST(CGPathIntersection, PathsAgainstPathsUnderTheNonZeroRule)
{
    const PathRef square = Path::makeRect(Rect(0, 0, 10, 10));
    EXPECT_TRUE(PathIntersectsPath(*square, *Path::makeRect(Rect(5, 5, 10, 10))));
    EXPECT_TRUE(PathIntersectsPath(*square, *Path::makeRect(Rect(2, 2, 2, 2))));
    EXPECT_FALSE(PathIntersectsPath(*square, *Path::makeRect(Rect(20, 0, 5, 5))));
    // Inside a square drawn twice the same way the middle stays filled (non-zero).
    MutablePath twice;
    twice.addRect(Rect(0, 0, 30, 30));
    twice.addRect(Rect(5, 5, 20, 20));
    // The probe covers 14 to 16, well inside the inner square's 5 to 25, so it crosses no edge and
    // the answer rests on the fill rule alone.
    EXPECT_TRUE(PathIntersectsPath(*twice.copy(), *Path::makeRect(Rect(14, 14, 2, 2))));
    // Both ends of this line lie outside the square, at y = -5 and y = 20, so testing end points
    // would not find the crossing.
    EXPECT_TRUE(PathIntersectsPath(*square, *polyline({{5, -5}, {5, 20}}, false)));
}
