// The row record and the timeline transformer: row tops, boxing, and the
// conversions between a timeline's model space and its view.
#include "foundation/KesValueBoxing.h"
#include "timelines/core/layout/KesTimelineTransformer.h"

#include <gtest/gtest.h>

namespace {

// Pins down the arithmetic that places timeline rows and maps model points, rectangles and paths
// to the view and back. Row positions count the timelines and dividers above a row and turn into a
// model y. The transformer then maps time to x by focus, zoom and left offset, and shifts y by a
// fixed amount without zooming it. Most checks go both ways, so a change to one direction has to
// be matched in its inverse.
struct RowCase {
    KesTimelinePosition position;
    double y;
};

// A timeline above adds 19 and a divider adds 10, so {3, 2} gives 3 * 19 + 2 * 10 = 77. The view
// adds 27 more, which makes 104.
TEST(KesTimelinePositionTest, RowTopsAndTheirViewY)
{
    const KesTimelineTransformer timeline;
    for (const RowCase &c : {RowCase{{0, 0}, 0}, RowCase{{2, 1}, 48}, RowCase{{3, 2}, 77}, RowCase{{1, 0}, 19}, RowCase{{0, 1}, 10}}) {
        SCOPED_TRACE(NSStringFromKesTimelinePosition(c.position).toStdString());
        EXPECT_DOUBLE_EQ(KesTimelinePositionGetY(c.position), c.y);
        EXPECT_DOUBLE_EQ(timeline.viewPointForModelPoint({0, KesTimelinePositionGetY(c.position), 0}).y, c.y + 27);
    }
}

TEST(KesTimelinePositionTest, MakeAddTextAndBoxing)
{
    const KesTimelinePosition sum = KesTimelinePositionAdd(KesTimelinePositionMake(1, 0), KesTimelinePositionMake(2, 1));
    EXPECT_EQ(sum.timelinesAbove, 3);
    EXPECT_EQ(sum.dividersAbove, 1);
    EXPECT_EQ(NSStringFromKesTimelinePosition({3, 2}), QStringLiteral("[TIMELINES: 3, DIVIDERS: 2]"));

    const KesTimelinePosition boxed = kes::KesTimelinePositionValue(*kes::valueWithKesTimelinePosition({4, 5}));
    EXPECT_EQ(boxed.timelinesAbove, 4);
    EXPECT_EQ(boxed.dividersAbove, 5);
    // A box that holds a point is not read as a position: the result is {0, 0}, not {7, 8}.
    const KesTimelinePosition fromPoint = kes::KesTimelinePositionValue(*kes::valueWithCGPoint(cg::Point(7, 8)));
    EXPECT_EQ(fromPoint.timelinesAbove, 0);
    EXPECT_EQ(fromPoint.dividersAbove, 0);
}

// One time and the x it must map to, used in both directions.
struct AcrossCase {
    double focus, zoom, leftOffset, time, x;
};

// x is (time - focus) * zoom + leftOffset. With focus 1 and zoom 4800, 1.5 s gives 0.5 * 4800 =
// 2400; with zoom 100 and left offset 190, 1 s gives 290. Times before the focus give a negative
// distance and are not clamped, as -2 shows.
TEST(KesTimelineTransformerTest, TimeAcross)
{
    for (const AcrossCase &c : {AcrossCase{0, 1, 0, 3.25, 3.25}, AcrossCase{0, 1, 0, -2, -2}, AcrossCase{2, 100, 0, 2.5, 50},
                                AcrossCase{2, 100, 0, 2, 0}, AcrossCase{1, 4800, 0, 1.5, 2400}, AcrossCase{0, 100, 190, 1, 290}}) {
        SCOPED_TRACE(testing::Message() << "focus " << c.focus << " zoom " << c.zoom << " left " << c.leftOffset << " t " << c.time);
        const KesTimelineTransformer t(c.focus, c.zoom, c.leftOffset);
        EXPECT_DOUBLE_EQ(t.xFromTime(c.time), c.x);
        EXPECT_DOUBLE_EQ(t.timeFromX(c.x), c.time);
        EXPECT_DOUBLE_EQ(t.viewPointForModelPoint({c.time, 0, 0}).x, c.x);
        EXPECT_DOUBLE_EQ(t.modelPointForViewPoint({c.x, 27, 0}).x, c.time);
    }
}

TEST(KesTimelineTransformerTest, TimeFromXUndoesXFromTimeAtEveryZoom)
{
    for (double zoom : {0.01, 0.3, 1.0, 30.0, 100.0, 4800.0, 1e6}) {
        const KesTimelineTransformer t(1.75, zoom, 12);
        for (double time : {-3.0, 0.0, 0.004, 1.235, 12.34, 600.0}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " t " << time);
            // The round trip loses some bits, so the tolerance is relative for long times, 6e-7 at
            // 600 s, and has a floor of 1e-9 for times of up to 1 s, where a purely relative one
            // would shrink to zero at time 0.
            EXPECT_NEAR(t.timeFromX(t.xFromTime(time)), time, 1e-9 * std::max(1.0, std::abs(time)));
        }
    }
}

TEST(KesTimelineTransformerTest, DownAndTheDriverViewsOffsets)
{
    const KesTimelineTransformer timeline(0, 100);
    // The fourth argument replaces the default downward shift: the driver's view adds 5 to y where
    // the timeline's adds 27. Zoom 100 leaves y alone in both, and a negative y passes through, so
    // -3 becomes 2 and 24.
    const KesTimelineTransformer driver(0, 100, 190, KesTimelineTransformer::kDriverVerticalOffset);
    for (double y : {0.0, 9.5, 48.0, -3.0}) {
        EXPECT_DOUBLE_EQ(timeline.viewPointForModelPoint({0, y, 0}).y, y + 27);
        EXPECT_DOUBLE_EQ(driver.viewPointForModelPoint({0, y, 0}).y, y + 5);
        EXPECT_DOUBLE_EQ(timeline.modelPointForViewPoint({0, y + 27, 0}).y, y);
        EXPECT_DOUBLE_EQ(driver.modelPointForViewPoint({0, y + 5, 0}).y, y);
    }
    // z is 0 both ways.
    EXPECT_EQ(timeline.viewPointForModelPoint({1, 2, 7}).z, 0);
    EXPECT_EQ(timeline.modelPointForViewPoint({1, 2, 7}).z, 0);
}

TEST(KesTimelineTransformerTest, RectanglesPathsAndScales)
{
    KesTimelineTransformer t(2, 100);
    // Time 2.5 lies 0.5 s past the focus, so x is 50, and the 1 s width becomes 100. Height is not
    // scaled, so a flat rectangle stays flat.
    const cg::Rect flat = t.viewRectForModelRect(cg::Rect(2.5, 10, 1, 0));
    EXPECT_DOUBLE_EQ(flat.size.height, 0);
    EXPECT_DOUBLE_EQ(flat.origin.x, 50);
    EXPECT_DOUBLE_EQ(flat.origin.y, 37);
    EXPECT_DOUBLE_EQ(flat.size.width, 100);

    const cg::Rect back = t.modelRectForViewRect(cg::Rect(50, 37, 100, 19));
    EXPECT_DOUBLE_EQ(back.origin.x, 2.5);
    EXPECT_DOUBLE_EQ(back.origin.y, 10);
    EXPECT_DOUBLE_EQ(back.size.width, 1);
    EXPECT_DOUBLE_EQ(back.size.height, 19);

    // The path starts at the focus time, so its left edge lands on 0, and its bounds follow the
    // same mapping as a rectangle.
    const cg::PathRef path = t.viewPathForModelPath(cg::Path::makeRect(cg::Rect(2, 0, 1, 19)));
    const cg::Rect bounds = path->boundingBox();
    EXPECT_DOUBLE_EQ(bounds.origin.x, 0);
    EXPECT_DOUBLE_EQ(bounds.origin.y, 27);
    EXPECT_DOUBLE_EQ(bounds.size.width, 100);
    EXPECT_DOUBLE_EQ(bounds.size.height, 19);

    for (double zoom : {0.3, 1.0, 100.0}) {
        t.setZoom(zoom);
        // Zooms below 1 are held at 1, so 0.3 gives 1 while 100 gives 100.
        EXPECT_DOUBLE_EQ(t.flatnessScale(), std::max(zoom, 1.0));
    }

    // The interaction rectangle is the bounds moved down by the rows' scroll.
    t.setSize({640, 300});
    t.setVerticalScrollOffset(200);
    t.setContentsScale(2);
    // The rectangle keeps the size as set: neither the contents scale of 2 nor the zoom of 100
    // left by the loop above multiplies it.
    EXPECT_EQ(t.interactionRect(), cg::Rect(0, 200, 640, 300));
    EXPECT_DOUBLE_EQ(t.size().width, 640);
    EXPECT_DOUBLE_EQ(t.size().height, 300);
    EXPECT_DOUBLE_EQ(t.contentsScale(), 2);
}

} // namespace
