/*
 * Draws the timeline's playhead, keyframe marks, segment bar and loop symbol into a recording and
 * reads each result back in two ways. The recorded fills and strokes give exact rectangles and
 * colours, while the pixels from at() show what is still visible after shapes overlap. Records are
 * picked by their turn, so fills[1] or strokes[2] means the second fill or third stroke drawn, and
 * reordering the drawing breaks these indices even where the picture stays the same.
 */
#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

#include <cmath>

using KAS = KesArtSheet;
using Kind = KesArtRecord::Kind;

TEST(KesArtSheetTimeline, PlayheadHeadAndLine)
{
    struct Case {
        cg::Rect frame;
        bool pressed;
        std::size_t fills;
        // Compared only where fills is 2; the rows with a null rectangle have no height left after
        // the head's 12. In the first row x is 100 + floor(14 × 0.5 + 0.5) = 107 and the height 40
        // − 12 = 28.
        cg::Rect line;
    } cases[] = {
        {cg::Rect(100, 0, 15, 40), false, 2, cg::Rect(107, 12, 1, 28)},
        {cg::Rect(100, 0, 15, 40), true, 2, cg::Rect(107, 12, 1, 28)},
        {cg::Rect(10, 5, 20, 30), false, 2, cg::Rect(20, 17, 1, 18)}, // floor(19 × 0.5 + 0.5) = 10
        {cg::Rect(10, 5, 15, 8), false, 1, cg::Rect::null()},         // lower than 12: no line drawn downwards over the head
        {cg::Rect(10, 5, 15, 12), false, 1, cg::Rect::null()},
    };
    for (const Case &c : cases) {
        KesArtRecording r(130, 50);
        KAS::drawPhead(*r.context, c.frame, c.pressed);
        const auto fills = r.of(Kind::Fill);
        // Must stay an ASSERT: it leaves the test before fills[0] and fills[1] are indexed in a
        // list that may be too short.
        ASSERT_EQ(fills.size(), c.fills);
        // The head stays 12 high whatever the frame: in the frame of height 8 it reaches 4 past
        // the edge instead of being squeezed.
        kesExpectRect(fills[0].bounds, c.frame.origin.x, c.frame.origin.y, c.frame.size.width, 12, "head");
        for (const KesArtRecord &f : fills) EXPECT_EQ(f.color, (c.pressed ? KAS::kesOrangeActive() : KAS::kesOrange())->rgba());
        if (c.fills == 2) kesExpectRect(fills[1].bounds, c.line.origin.x, c.line.origin.y, c.line.size.width, c.line.size.height, "line");
    }
    // The head's flat tip: (107.00005, 12) to (107.99995, 12) in (100, 0, 15, 40).
    KesArtRecording r(130, 50);
    KAS::drawPhead(*r.context, cg::Rect(100, 0, 15, 40), false);
    // The colour may be translucent itself, so full coverage is measured against its own alpha and
    // not against 1.
    const double alpha = KAS::kesOrange()->alpha();
    EXPECT_GT(r.at(107, 11).a, 0.8 * alpha);
    // Row 11 is the head's last, where it has narrowed to about one pixel at x 107; two pixels to
    // the left must be nearly empty.
    EXPECT_LT(r.at(105, 11).a, 0.2);
    EXPECT_GT(r.at(100, 0).a, 0.3);
    EXPECT_NEAR(r.at(107, 30).a, alpha, 0.01);
    EXPECT_LT(r.at(108, 30).a, 0.01);
}

TEST(KesArtSheetTimeline, KeyframeMarks)
{
    const KesArtColorPtr red = KesArtColor::colorWithRGBA(1, 0, 0, 1), blue = KesArtColor::colorWithRGBA(0, 0, 1, 1);
    // Diamond corners 4.0 from the centre, the icon's 6.36.
    KesArtRecording diamond(20, 20), icon(20, 20);
    KAS::drawKeyframe(*diamond.context, red, blue, false);
    KAS::drawKeyframeIcon(*icon.context, red, blue);
    const double d = 2.83 * std::sqrt(2.0), i = 4.5 * std::sqrt(2.0);
    // A square with half side 2.83 turned by 45 degrees reaches 2.83 × √2 ≈ 4.002 from the centre
    // at (9.5, 9.5). The exact product is compared here to 1e-9, the rounded 4.0 below only to
    // 0.005.
    kesExpectRect(diamond.of(Kind::Fill)[0].baseBounds, 9.5 - d, 9.5 - d, 2 * d, 2 * d, "diamond", 1e-9);
    EXPECT_NEAR(d, 4.0, 0.005);
    kesExpectRect(icon.of(Kind::Fill)[0].baseBounds, 9.5 - i, 9.5 - i, 2 * i, 2 * i, "icon", 1e-9);
    EXPECT_NEAR(i, 6.36, 0.005);
    ASSERT_EQ(diamond.of(Kind::Stroke).size(), 1u); // only its edge without hasAdd
    EXPECT_EQ(diamond.of(Kind::Stroke)[0].color, blue->rgba());
    EXPECT_EQ(icon.of(Kind::Stroke)[0].color, blue->rgba());
    // The icon's first stroke is its plus, not an edge: it spans 7 to 12, arms of 2.5 from the
    // centre, well inside the 6.36 of the corners.
    kesExpectRect(icon.of(Kind::Stroke)[0].bounds, 7, 7, 5, 5, "icon plus");

    // With hasAdd and an opaque fill one white plus shows, arms 1.5 long (the larger one lies under the fill).
    KesArtRecording add(20, 20);
    KAS::drawKeyframe(*add.context, red, blue, true);
    const auto strokes = add.of(Kind::Stroke);
    ASSERT_EQ(strokes.size(), 3u);
    kesExpectRect(strokes[0].bounds, 7, 7, 5, 5, "large plus");
    kesExpectRect(strokes[2].bounds, 8, 8, 3, 3, "small plus");
    kesExpectColor(add.at(10, 9), cg::RGBA{1, 1, 1, 1}, "small plus arm", 0.05);
    // Pixel (9, 11) covers y 11 to 12. The small plus ends at 8 + 3 = 11 and the large one at 12,
    // so only the large one could whiten it, and the fill drawn later covers that.
    kesExpectColor(add.at(9, 11), red->rgba(), "the larger plus hidden under the fill", 0.05);
}

TEST(KesArtSheetTimeline, SegmentBarAndBrackets)
{
    const KesArtColorPtr edge = KesArtColor::colorWithRGBA(0, 0, 0, 1), fill = KesArtColor::colorWithRGBA(1, 0.5, 0, 1);
    KesArtRecording r(60, 20);
    KAS::drawTLSegment(*r.context, cg::Rect(0, 0, 60, 20), edge, fill);
    const auto fills = r.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    // The bar is inset by 4.5 at top and bottom: 20 − 2 × 4.5 = 11. Under a height of 9 nothing
    // would remain.
    kesExpectRect(fills[0].bounds, 0, 4.5, 60, 11, "bar");
    // The upper bracket's straight part at y 17.361, the lower one's at 2.639.
    EXPECT_NEAR(fills[1].bounds.maxY(), 17.361, 1e-9);
    // Both brackets are one fill, so its bounds give both straight parts; 20 − 17.361 = 2.639
    // mirrors the upper one.
    EXPECT_NEAR(fills[1].bounds.minY(), 2.639, 1e-9);
    EXPECT_NEAR(fills[1].bounds.minX(), 1.02, 1e-9);
    ASSERT_EQ(r.of(Kind::Stroke).size(), 1u);
    EXPECT_EQ(r.of(Kind::Stroke)[0].color, edge->rgba());
    // Pixel row 17 spans y 17 to 18, and a fill that ends at 17.361 covers 0.361 of it, hence the
    // bound of 0.3. Row 18 lies wholly beyond the fill.
    EXPECT_GT(r.at(30, 17).a, 0.3);
    EXPECT_LT(r.at(30, 18).a, 0.3);
    kesExpectColor(r.at(30, 10), fill->rgba(), "bar");
    // Lower than 9 the bar is left out; the brackets are drawn.
    KesArtRecording low(60, 20);
    KAS::drawTLSegment(*low.context, cg::Rect(0, 0, 60, 6), edge, fill);
    // With the bar gone the brackets move up to index 0, and their position follows the height:
    // 0.86805 × 6 = 5.2083.
    ASSERT_EQ(low.of(Kind::Fill).size(), 1u);
    EXPECT_NEAR(low.of(Kind::Fill)[0].bounds.maxY(), 0.86805 * 6, 1e-9);
}

TEST(KesArtSheetTimeline, LoopSymbolTakesItsOneColour)
{
    const KesArtColorPtr c = KesArtColor::colorWithRGBA(0.2, 0.4, 0.6, 1);
    KesArtRecording r(40, 40);
    KAS::drawLoopButton(*r.context, c);
    ASSERT_EQ(r.records.size(), 3u);
    // Goes through the records of every kind, so a part drawn in a fixed colour of its own would
    // fail.
    for (const KesArtRecord &rec : r.records) EXPECT_EQ(rec.color, c->rgba());
    kesExpectRect(r.records[0].bounds, 17.5, 12, 3, 4, "arrowhead");
    EXPECT_NEAR(r.records[2].bounds.maxX(), 25.5, 1e-9);
    EXPECT_NEAR(r.records[2].bounds.maxY(), 25.5, 1e-9);
    EXPECT_GT(r.at(25, 19).a, 0.4);
    EXPECT_LT(r.at(14, 14).a, 0.2); // the gap at the lower left
}
