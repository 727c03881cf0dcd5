/*
 * Draws the inspector's gradient colour markers into recordings and checks both the pixels that
 * end up painted and the fills, strokes and layers that were issued. y grows upwards, so minY is
 * the lowest painted row, and pixel n covers the span from n to n + 1. Checks that index the
 * record list depend on the order in which the sheet paints, so reordering strokes or fills breaks
 * them even if the picture stays the same.
 */
#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

namespace {

using Kind = KesArtRecord::Kind;

// The rows and columns a drawing painted (alpha above the threshold), in device pixels.
struct Extent {
    // The starting values mean nothing painted: min lies far above max, so the first matching
    // pixel replaces all four, and an empty drawing leaves both maxima at -1.
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
};
// Alpha must be strictly above the threshold, so at 0.5 an antialiased pixel covered for less than
// half doesn't widen the extent.
Extent extentOf(const KesArtRecording &r, double threshold = 0.5)
{
    Extent e;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.at(x, y).a > threshold) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
    return e;
}

} // namespace

TEST(KesInspectorArtSheetGradientStops, ThePinPointsStraightDownAndItsBodySpansTheDesignValues)
{
    const KesArtColorPtr red = KesArtColor::colorWithRGBA(1, 0, 0, 1);
    for (const bool pressed : {false, true}) {
        KesArtRecording r(27, 34);
        if (pressed) KesInspectorArtSheet::drawGradientColorSpotPressed(*r.context, red);
        else KesInspectorArtSheet::drawGradientColorSpotUnpressed(*r.context, red);
        // Only the r = 7.5 body is red: its pixels lie within x 6 … 21 and y 6.89 … 25.
        Extent body;
        for (int y = 0; y < 34; ++y)
            for (int x = 0; x < 27; ++x) {
                const cg::RGBA c = r.at(x, y);
                // White at alpha 0.82 over red still has full red, so it is the green and blue
                // limits that keep the unpressed pin's inner edge out.
                if (c.a > 0.9 && c.r > 0.9 && c.g < 0.1 && c.b < 0.1) {
                    body.minX = std::min(body.minX, x), body.maxX = std::max(body.maxX, x);
                    body.minY = std::min(body.minY, y), body.maxY = std::max(body.maxY, y);
                }
            }
        // The inner edge (r = 6.5, 2 wide) covers the body's outer 0.5, so the red reaches r = 5.5 … 7.5 minus the edge.
        EXPECT_GE(body.minX, 6);
        EXPECT_LE(body.maxX, 20);
        EXPECT_GE(body.minY, 6);
        EXPECT_LE(body.maxY, 24);
        // maxX + 1 is the right edge of the last pixel: columns 8 to 18 would give (8 + 18 + 1) /
        // 2 = 13.5, the middle of the 27 wide canvas.
        EXPECT_NEAR((body.minX + body.maxX + 1) / 2.0, 13.5, 0.5);
        // The square corner points down: the lowest red pixel is in the middle column.
        bool lowestInMiddle = false;
        for (int x = 0; x < 27; ++x) {
            const cg::RGBA c = r.at(x, body.minY);
            if (c.r > 0.9 && c.g < 0.1 && c.a > 0.9) lowestInMiddle = lowestInMiddle || std::abs(x + 0.5 - 13.5) <= 1;
        }
        EXPECT_TRUE(lowestInMiddle);
        // The black outline (r = 8.5, 2 wide) ends 1 beyond its radius at the top: y 17.5 + 9.5 = 27.
        const Extent all = extentOf(r);
        EXPECT_EQ(all.maxY, 26);
        // The outline's reach of 9.5 to either side of 13.5 gives the edges 4 and 23, so the last
        // painted column is 22.
        EXPECT_EQ(all.minX, 4);
        EXPECT_EQ(all.maxX, 22);
    }
}

TEST(KesInspectorArtSheetGradientStops, PressedAndUnpressedPinsDifferOnlyInTheInnerEdgeUnderAnOpaqueColour)
{
    const KesArtColorPtr green = KesArtColor::colorWithRGBA(0.1, 0.7, 0.2, 1);
    KesArtRecording pressed(27, 34), unpressed(27, 34);
    KesInspectorArtSheet::drawGradientColorSpotPressed(*pressed.context, green);
    KesInspectorArtSheet::drawGradientColorSpotUnpressed(*unpressed.context, green);
    const auto lastStroke = [](const KesArtRecording &r) { return r.of(Kind::Stroke).back(); };
    EXPECT_EQ(lastStroke(pressed).color, KesInspectorArtSheet::accentColor()->rgba());
    EXPECT_NEAR(lastStroke(pressed).alpha, 1, 1e-12);
    EXPECT_EQ(lastStroke(unpressed).color, KesArtColor::white()->rgba());
    EXPECT_NEAR(lastStroke(unpressed).alpha, 0.82, 1e-12);
    // Every pixel that differs lies on the inner edge: in pin coordinates between the radii 5.5 and 7.5
    // (up to the corner's diagonal), never at the centre or outside the outline.
    const cg::AffineTransform toPin = cg::AffineTransform::makeRotation(45 * M_PI / 180)
                                          .concatenating(cg::AffineTransform::makeTranslation(13.5, 17.5))
                                          .inverted();
    int differing = 0;
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 27; ++x) {
            const cg::RGBA a = pressed.at(x, y), b = unpressed.at(x, y);
            if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a) < 0.02) continue;
            ++differing;
            const cg::Point p = toPin.apply(cg::Point(x + 0.5, y + 0.5));
            const double chebyshev = std::max(std::fabs(p.x), std::fabs(p.y)), radius = std::hypot(p.x, p.y);
            // In the corner's quadrant the edge runs parallel to the axes, so the larger
            // coordinate measures it: (-7.5, -7.5) gives 7.5, where the radius would give 10.61
            // and fail the upper limit. Elsewhere the edge is an arc and the radius fits.
            const double reach = (p.x < 0 && p.y < 0) ? chebyshev : radius;
            // The limits are wider than 5.5 to 7.5 because a pixel the edge covers only partly
            // differs too, even if its centre lies outside the edge.
            EXPECT_GT(reach, 4.6) << x << "," << y;
            EXPECT_LT(reach, 8.1) << x << "," << y;
        }
    // Without this the loop would also pass for two identical drawings, having skipped every
    // pixel.
    EXPECT_GT(differing, 20);
}

TEST(KesInspectorArtSheetGradientStops, TheColourStepClipsThePinAndTransparentPinsShowTheirBackdrop)
{
    const KesArtColorPtr clear = KesArtColor::colorWithRGBA(1, 0, 0, 0);
    KesArtRecording r(30, 45);
    KesInspectorArtSheet::drawGradientColorStep(*r.context, clear, true);
    // The step moves the pin up by 6, its centre going from y 17.5 to 23.5, so rows 0 to 5 and
    // column 27 lie just outside the pin's 27 by 34 area and must stay clear.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 30; ++x) ASSERT_EQ(r.at(x, y).a, 0) << x << "," << y;
    for (int y = 6; y < 45; ++y) ASSERT_EQ(r.at(27, y).a, 0) << y;
    // The pin's centre moves to (13.5, 23.5): black upper left, white lower right of the diagonal.
    kesExpectColor(r.at(10, 26), {0, 0, 0, 1}, "upper left");
    kesExpectColor(r.at(16, 20), {1, 1, 1, 1}, "lower right");
    // Pressed, a white rim runs just inside the curved edge (radii 5.5 … 7.5, under the 2-wide accent edge from 5.5 to 7.5).
    KesArtRecording bare(27, 34);
    KesInspectorArtSheet::drawGradientColorSpotPressed(*bare.context, clear);
    const auto strokes = bare.of(Kind::Stroke);
    // The rim is the additional stroke and comes first. Its bounds are the path's, without the
    // line width: radius 6.5 round (13.5, 17.5) gives x 7, y 11 and a side of 13.
    ASSERT_EQ(strokes.size(), 3u);
    kesExpectRect(strokes[0].bounds, {7, 11, 13, 13}, "white rim");
    EXPECT_EQ(strokes[0].layerDepth, 1);
    KesArtRecording plain(27, 34);
    KesInspectorArtSheet::drawGradientColorSpotUnpressed(*plain.context, clear);
    EXPECT_EQ(plain.of(Kind::Stroke).size(), 2u) << "no rim when not pressed";
}

TEST(KesInspectorArtSheetGradientStops, CircularSpotsGrowTheirDiscWhenPressed)
{
    struct Row {
        bool pressed;
        // Path bounds, both centred on (13.5, 13.5). Unpressed, the 3 wide ring of radius 5.5
        // covers 4 to 7 and the disc has radius 4.5; pressed, the radii are 7.5 and 6.5.
        cg::Rect ring, disc;
        cg::RGBA edge;
    } rows[] = {
        {false, {8, 8, 11, 11}, {9, 9, 9, 9}, KesArtColor::white()->rgba()},
        {true, {6, 6, 15, 15}, {7, 7, 13, 13}, KesInspectorArtSheet::accentColor()->rgba()},
    };
    const KesArtColorPtr blue = KesArtColor::colorWithRGBA(0, 0, 1, 1);
    for (const Row &row : rows) {
        const std::string name = row.pressed ? "pressed" : "unpressed";
        KesArtRecording r(27, 27);
        KesInspectorArtSheet::drawGradientColorSpot(*r.context, blue, row.pressed);
        const auto strokes = r.of(Kind::Stroke);
        ASSERT_EQ(strokes.size(), 3u) << name;
        kesExpectRect(strokes[0].bounds, row.ring, name + " ring");
        EXPECT_EQ(strokes[0].lineWidth, 3);
        EXPECT_EQ(strokes[0].color, KesArtColor::black()->rgba());
        kesExpectRect(r.of(Kind::Fill).back().bounds, row.disc, name + " disc");
        EXPECT_EQ(r.of(Kind::Fill).back().color, blue->rgba());
        kesExpectRect(strokes[2].bounds, row.disc, name + " edge");
        EXPECT_EQ(strokes[2].color, row.edge) << name;
        kesExpectColor(r.at(13, 13), blue->rgba(), name + " centre");
    }
}

TEST(KesInspectorArtSheetGradientStops, PentagonalMarkersStretchWithTheirFrame)
{
    // The margins to the frame stay fixed while the pentagon stretches. In the third row it keeps
    // 9 on either side, so x is 10 + 9 = 19 and the width 54 − 18 = 36; with 8 below and 11 above,
    // the height is 68 − 19 = 49.
    struct Row {
        bool pressed;
        cg::Rect frame, pentagon; // the colour fill's bounds: G
        int outlines;             // strokes before the layer
    } rows[] = {
        {false, {0, 0, 27, 34}, {9, 8, 9, 15}, 1},
        {true, {0, 0, 27, 34}, {8, 7, 11, 21}, 0},
        {false, {10, 0, 54, 68}, {19, 8, 36, 49}, 1},
    };
    const KesArtColorPtr red = KesArtColor::colorWithRGBA(1, 0, 0, 1);
    for (const Row &row : rows) {
        const std::string name = std::string(row.pressed ? "pressed " : "unpressed ") + std::to_string(row.frame.size.width);
        KesArtRecording r(70, 70);
        if (row.pressed) KesInspectorArtSheet::drawGradientColorSpotPressedAlternative(*r.context, row.frame, red);
        else KesInspectorArtSheet::drawGradientColorSpotUnpressedAlternative(*r.context, row.frame, red);
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 3u) << name;
        kesExpectRect(fills[2].bounds, row.pentagon, name);
        EXPECT_EQ(fills[2].color, red->rgba());
        int before = 0;
        // Stopping at the first layer leaves out strokes made inside or after it, so the count
        // shows just the outline that the unpressed marker has and the pressed one lacks.
        for (const KesArtRecord &record : r.records) {
            if (record.kind == Kind::BeginLayer) break;
            before += record.kind == Kind::Stroke;
        }
        EXPECT_EQ(before, row.outlines) << name;
    }
    // The V: the lower edge runs from (8, 12.48) down to (13.5, 7) and up to (19, 12.48).
    KesArtRecording r(27, 34);
    KesInspectorArtSheet::drawGradientColorSpotPressedAlternative(*r.context, cg::Rect(0, 0, 27, 34), red);
    // At x 9.5 the V's edge is at about y 11, so this pixel's centre at y 9.5 lies below it;
    // column 17 mirrors it.
    EXPECT_EQ(r.at(9, 9).a, 0);
    EXPECT_EQ(r.at(17, 9).a, 0);
    kesExpectColor(r.at(13, 9), red->rgba(), "just above the tip", 0.05);
    kesExpectColor(r.at(13, 20), red->rgba(), "inside");
    EXPECT_EQ(r.at(13, 29).a, 0);
}

TEST(KesInspectorArtSheetGradientStops, APinStretchedIntoTwiceItsSizeIsDrawnAtTwiceTheSize)
{
    const KesArtColorPtr color = KesArtColor::colorWithRGBA(0.2, 0.5, 0.9, 0.5);
    for (const bool pressed : {false, true}) {
        // Both bitmaps have 54 by 68 pixels, one from a frame of twice the design size, the other
        // from the design size at scale 2, so they can be compared pixel by pixel.
        KesArtRecording stretched(54, 68), doubled(27, 34, 2);
        if (pressed) {
            KesInspectorArtSheet::drawGradientColorSpotPressed(*stretched.context, cg::Rect(0, 0, 54, 68), KesArtSheetResizingBehaviorStretch, color);
            KesInspectorArtSheet::drawGradientColorSpotPressed(*doubled.context, color);
        } else {
            KesInspectorArtSheet::drawGradientColorSpotUnpressed(*stretched.context, cg::Rect(0, 0, 54, 68), KesArtSheetResizingBehaviorStretch, color);
            KesInspectorArtSheet::drawGradientColorSpotUnpressed(*doubled.context, color);
        }
        double worst = 0;
        for (int y = 0; y < 68; ++y)
            for (int x = 0; x < 54; ++x) {
                const cg::RGBA a = stretched.at(x, y), b = doubled.at(x, y);
                worst = std::max(worst, std::fabs(a.a - b.a));
            }
        EXPECT_LT(worst, 0.02) << pressed;
        const Extent e = extentOf(stretched);
        EXPECT_EQ(e.maxY, 53) << pressed; // 2 × 27 − 1
    }
}
