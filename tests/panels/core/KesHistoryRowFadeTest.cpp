// The version list's batch animation, without widgets: where each row stands
// and how opaque it is while the top rows are replaced, and where the
// connection line is on its way.
#include "panels/core/KesHistoryRowFade.h"

#include "platform/layers/CAAnimation.h"

#include <gtest/gtest.h>

namespace {

constexpr double h = 22;

// The batch only carries the removed rows' items for drawing; their count is what moves the rows.
std::vector<KesVersionPtr> versions(int n) { return std::vector<KesVersionPtr>(std::size_t(n)); }

} // namespace

TEST(KesHistoryRowFade, WithoutABatchEveryRowStandsAtItsPlaceFullyShown)
{
    const KesHistoryRowFade none(h);
    EXPECT_FALSE(none.isRunning(0));
    EXPECT_EQ(none.progress(5), 1);
    for (int row : {0, 1, 7}) {
        EXPECT_EQ(none.rowTop(row, 5), row * h) << row;
        EXPECT_EQ(none.rowOpacity(row, 5), 1) << row;
    }
    EXPECT_TRUE(none.removedItems().empty());
    EXPECT_EQ(none.rowsMeeting(44, 66, 10), std::make_pair(2, 3));
}

// A branch started from the third row: two rows go, one comes in, the rest
// slide up one row.
TEST(KesHistoryRowFade, FadesTheReplacedRowsAndSlidesTheKeptOnesOnTheImplicitCurve)
{
    const double begin = 100;
    const cg::Rect from(14, 10, 2, 3 * h + 2), to(14, 10, 2, 2 * h + 2);
    const KesHistoryRowFade fade(begin, versions(2), 1, from, to, h);
    const double mid = ca::MediaTimingFunction::defaultFunction().valueAt(0.5);
    ASSERT_GT(mid, 0);
    ASSERT_LT(mid, 1);
    const struct {
        const char *name;
        double at, progress;
    } moments[] = {{"begin", begin, 0}, {"half way", begin + KesHistoryRowFade::duration / 2, mid}, {"end", begin + KesHistoryRowFade::duration, 1},
                   {"long after", begin + 10, 1}};
    for (const auto &m : moments) {
        SCOPED_TRACE(m.name);
        EXPECT_NEAR(fade.progress(m.at), m.progress, 1e-9);
        EXPECT_EQ(fade.isRunning(m.at), m.progress < 1);
        // The new row fades in where it is now.
        EXPECT_EQ(fade.rowTop(0, m.at), 0);
        EXPECT_NEAR(fade.rowOpacity(0, m.at), m.progress, 1e-9);
        // The kept rows stood two rows down, below the removed ones, and fade nothing.
        for (int row : {1, 2}) {
            EXPECT_NEAR(fade.rowTop(row, m.at), (row + 1) * h - m.progress * h, 1e-9) << row;
            EXPECT_EQ(fade.rowOpacity(row, m.at), 1);
        }
        // The removed rows fade out where they stood.
        EXPECT_NEAR(fade.removedOpacity(m.at), 1 - m.progress, 1e-9);
        EXPECT_EQ(fade.removedRowTop(1), h);
        const cg::Rect line = fade.connection(m.at);
        EXPECT_EQ(line.origin, from.origin);
        EXPECT_NEAR(line.size.height, from.size.height + m.progress * (to.size.height - from.size.height), 1e-9);
    }
    EXPECT_EQ(fade.removedItems().size(), 2u);
}

// Every row that passes through a band at some moment of the batch is among
// the rows the band is drawn with, whichever way the rows slide.
TEST(KesHistoryRowFade, DrawsEveryRowThatSlidesThroughTheBand)
{
    const struct {
        int removed, added, rows;
        double top, bottom;
    } cases[] = {
        {0, 3, 10, 66, 88},  // rows slide down from above the band
        {4, 1, 7, 0, 22},    // rows slide up from below the band
        {2, 2, 9, 22, 44},   // replaced in place
        {0, 5, 6, 0, 132},   // the band covers everything
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.removed << " out, " << c.added << " in, band " << c.top << "-" << c.bottom);
        const KesHistoryRowFade fade(0, versions(c.removed), c.added, cg::Rect(), cg::Rect(), h);
        const auto [first, last] = fade.rowsMeeting(c.top, c.bottom, c.rows);
        for (int row = 0; row < c.rows; ++row) {
            bool meets = false;
            for (int step = 0; step <= 20; ++step) {
                const double y = fade.rowTop(row, step * KesHistoryRowFade::duration / 20);
                meets = meets || (y < c.bottom && y + h > c.top);
            }
            if (meets) {
                EXPECT_TRUE(row >= first && row <= last) << "row " << row;
            }
        }
        EXPECT_GE(first, 0);
        EXPECT_LT(last, c.rows);
    }
}
