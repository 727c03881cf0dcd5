/*
 * Draws the glyphs for stroke joins, stroke ends, stroke placement and text alignment and probes
 * chosen points for paint or emptiness. Glyph magnifies a drawing to four pixels a unit so that
 * small gaps and rings can be tested, while the alignment glyphs are drawn at one pixel a unit.
 * Tables of function pointers run the same checks over related glyphs. The last test takes the
 * ready-made images, checks that each is shared and has the right flip flag, and draws some of
 * them back to see which way up they are.
 */
#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>

#include <functional>

namespace {

using K = KesArtRecord::Kind;
using S = KesArtSheet;
using Draw = void (*)(KesArtContext &);

// The glyph at four pixels a unit; coverage of the 1/4-unit pixel about (x, y).
struct Glyph {
    KesArtRecording r{20, 20, 4};
    explicit Glyph(Draw draw) { draw(*r.context); }
    // The product is cut to a pixel index, so a probe reads the quarter unit pixel that holds it:
    // (1.2, 6.2) reads pixel (4, 24), which covers x 1 to 1.25 and y 6 to 6.25.
    double at(double x, double y) const { return r.at(int(x * 4), int(y * 4)).a; }
    // Coverage between 0.1 and 0.9 counts as neither painted nor clear, so a probe on an
    // antialiased edge fails both ways. Test points have to stay off the outlines.
    bool painted(double x, double y) const { return at(x, y) > 0.9; }
    bool clear(double x, double y) const { return at(x, y) < 0.1; }
};

} // namespace

TEST(KesArtSheetStrokeGlyphs, JoinsDifferInTheirOuterCornersAndTheBevelsDeeperNotch)
{
    struct Row {
        const char *name;
        Draw draw;
        // notchAt12_5 is true where the block is solid just above y 12.5, so that the notch ends
        // higher; the bevel's deeper notch makes it false. roundWall separates the bevel from the
        // round join, whose corner ends lower on the wall.
        bool squareCorner, roundWall, notchAt12_5;
    } rows[] = {
        {"miter", &S::drawJoinMiter, true, true, true},
        {"round", &S::drawJoinRound, false, true, true},
        {"bevel", &S::drawJoinBevel, false, false, false},
    };
    for (const Row &row : rows) {
        const Glyph g(row.draw);
        const auto fills = g.r.of(K::Fill);
        ASSERT_EQ(fills.size(), 1u) << row.name;
        EXPECT_EQ(fills[0].color, (cg::RGBA{1, 1, 1, 1})) << row.name;
        EXPECT_TRUE(g.r.of(K::Stroke).empty()) << row.name;
        EXPECT_EQ(g.painted(1.2, 6.2), row.squareCorner) << row.name << ": the base's outer corner";
        EXPECT_EQ(g.painted(1.2, 9.6), row.roundWall) << row.name << ": the wall above the corner's reach";
        EXPECT_EQ(g.painted(10, 12.6), row.notchAt12_5) << row.name << ": under the notch of depth 2";
        EXPECT_TRUE(g.painted(10, 11.6)) << row.name << ": the block under every notch";
        EXPECT_TRUE(g.clear(10, 13.6)) << row.name << ": in the notch";
        EXPECT_TRUE(g.painted(2.5, 14)) << row.name << ": the left wall";
        EXPECT_TRUE(g.painted(10, 7.5)) << row.name << ": the base";
        EXPECT_TRUE(g.clear(10, 9.5)) << row.name << ": the gap between base and block";
        // Round each handle point: the dot, a clear ring to radius 1.5, then the stroke again.
        for (double hx : {4.5, 15.5}) {
            EXPECT_TRUE(g.painted(hx, 9.5)) << row.name << ": the dot at " << hx;
            for (double a = 0; a < 360; a += 45) {
                // The ring is probed at radius 1, between dot and cut, in eight directions. At
                // 270° the probe falls at y 8.5, within the base's span of 6 to 9, so only the cut
                // can have cleared it.
                const double c = std::cos(a * M_PI / 180), s = std::sin(a * M_PI / 180);
                EXPECT_TRUE(g.clear(hx + 1.0 * c, 9.5 + 1.0 * s)) << row.name << ": the ring at " << hx << ", " << a << "°";
            }
            // The cut reaches down to y 8, so at 7.3 the base must be whole again.
            EXPECT_TRUE(g.painted(hx, 9.5 - 2.2)) << row.name << ": the base beyond the cut";
        }
    }
}

TEST(KesArtSheetStrokeGlyphs, EndsRoundAndSquareDifferOnlyAtTheirCornersAndButtSplitsTheBody)
{
    const Glyph round(&S::drawEndRound), square(&S::drawEndSquare), butt(&S::drawEndButt);
    // Pixel by pixel, the two differ only within 4 units of the body's corners.
    int differing = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const double ux = (x + 0.5) / 4, uy = (y + 0.5) / 4;
            const bool nearCorner = (ux < 5 || ux > 15) && (uy < 9 || uy > 10);
            if (std::fabs(round.r.at(x, y).a - square.r.at(x, y).a) > 0.01) {
                ++differing;
                EXPECT_TRUE(nearCorner) << ux << ", " << uy;
            }
        }
    // Two identical glyphs would pass the loop without a single check being made, so a minimum
    // number of differing pixels is required.
    EXPECT_GT(differing, 20);
    EXPECT_TRUE(square.painted(1.1, 5.1));
    EXPECT_TRUE(round.clear(1.1, 5.1));
    for (const Glyph *g : {&round, &square}) {
        EXPECT_TRUE(g->clear(10, 9.5)) << "the path between the ends is left unpainted";
        EXPECT_TRUE(g->painted(10, 8.6));
        EXPECT_TRUE(g->painted(10, 10.4));
        for (double ex : {5.5, 14.5}) {
            EXPECT_TRUE(g->painted(ex, 9.5)) << "the end point's dot";
            // The probes at 10.5 and 11.2 read pixels that start 1 and 1.5 above the end point:
            // the first lies in the ring, the second begins just where the cut ends.
            EXPECT_TRUE(g->clear(ex, 10.5)) << "the ring above it";
            EXPECT_TRUE(g->painted(ex, 11.2)) << "the body beyond radius 1.5";
        }
    }
    // Butt ends: the gap splits the body; the end points sit on its edges.
    EXPECT_TRUE(butt.clear(10, 9.5));
    EXPECT_TRUE(butt.painted(10, 7));
    EXPECT_TRUE(butt.painted(10, 12));
    EXPECT_TRUE(butt.painted(1.5, 9.5));
    EXPECT_TRUE(butt.painted(18.5, 9.5));
    // The point is about 1.06 from the end point (1.5, 9.5) and lies below the gap of y 9 to 10,
    // so the gap alone would leave it painted.
    EXPECT_TRUE(butt.clear(2.3, 8.8)) << "cut round the end point";
    EXPECT_TRUE(butt.painted(3.5, 6));
}

TEST(KesArtSheetStrokeGlyphs, PlacementBars)
{
    // The gap at y 9.5 is clear in all three. Outside has its thick bar below the gap and a thin
    // one above, inside has them the other way round, and center has a thick bar on both sides.
    struct Row {
        const char *name;
        Draw draw;
        std::vector<double> paintedAt, clearAt; // heights at x 10
    } rows[] = {
        {"outside", &S::drawStrokeOutside, {5.5, 8.5, 10.5}, {9.5, 11.5, 13.5}},
        {"center", &S::drawStrokeCenter, {5.5, 8.5, 10.5, 13.5}, {9.5, 14.5}},
        {"inside", &S::drawStrokeInside, {8.5, 10.5, 13.5}, {5.5, 7.5, 9.5}},
    };
    for (const Row &row : rows) {
        const Glyph g(row.draw);
        for (double y : row.paintedAt) EXPECT_TRUE(g.painted(10, y)) << row.name << " " << y;
        for (double y : row.clearAt) EXPECT_TRUE(g.clear(10, y)) << row.name << " " << y;
        EXPECT_TRUE(g.clear(0.5, 10.5)) << row.name;
        EXPECT_EQ(g.r.of(K::Fill).size(), 1u) << row.name;
    }
}

TEST(KesArtSheetStrokeGlyphs, AlignmentGlyphsInTheControlTextColour)
{
    // Each horizontal glyph puts all its lines into one stroke; the vertical ones add one fill,
    // the triangle.
    struct Row {
        const char *name;
        Draw draw;
        std::size_t fills, strokes;
    } rows[] = {
        {"left", &S::drawTextAlignLeft, 0, 1},   {"center", &S::drawTextAlignCenter, 0, 1}, {"right", &S::drawTextAlignRight, 0, 1},
        {"top", &S::drawTextAlignTop, 1, 1},     {"middle", &S::drawTextAlignMiddle, 1, 1}, {"bottom", &S::drawTextAlignBottom, 1, 1},
    };
    for (const Row &row : rows) {
        KesArtRecording r(20, 20);
        row.draw(*r.context);
        EXPECT_EQ(r.of(K::Fill).size(), row.fills) << row.name;
        ASSERT_EQ(r.of(K::Stroke).size(), row.strokes) << row.name;
        EXPECT_EQ(r.of(K::Stroke)[0].color, S::inspectorControlText()->rgba()) << row.name;
        EXPECT_EQ(r.of(K::Stroke)[0].lineWidth, 1) << row.name;
    }
    // The short lines tell the three horizontal glyphs apart.
    KesArtRecording left(20, 20), right(20, 20);
    S::drawTextAlignLeft(*left.context);
    S::drawTextAlignRight(*right.context);
    // Columns 4 and 15 mirror each other in a width of 20, so swapping the two glyphs would fail
    // all four checks.
    EXPECT_GT(left.at(4, 11).a, 0.4);
    EXPECT_LT(right.at(4, 11).a, 0.01);
    EXPECT_GT(right.at(15, 11).a, 0.4);
    EXPECT_LT(left.at(15, 11).a, 0.01);
}

TEST(KesArtSheetStrokeGlyphs, FifteenImagesMadeOnceTheStrokeOnesFlipped)
{
    struct Row {
        const char *name;
        KesArtImagePtr (*image)();
        bool flipped;
    } rows[] = {
        {"TextAlignLeft", &S::imageOfTextAlignLeft, false},     {"TextAlignCenter", &S::imageOfTextAlignCenter, false},
        {"TextAlignRight", &S::imageOfTextAlignRight, false},   {"TextAlignTop", &S::imageOfTextAlignTop, false},
        {"TextAlignMiddle", &S::imageOfTextAlignMiddle, false}, {"TextAlignBottom", &S::imageOfTextAlignBottom, false},
        {"JoinMiter", &S::imageOfJoinMiter, true},              {"JoinRound", &S::imageOfJoinRound, true},
        {"JoinBevel", &S::imageOfJoinBevel, true},              {"EndRound", &S::imageOfEndRound, true},
        {"EndSquare", &S::imageOfEndSquare, true},              {"EndButt", &S::imageOfEndButt, true},
        {"StrokeOutside", &S::imageOfStrokeOutside, true},      {"StrokeCenter", &S::imageOfStrokeCenter, true},
        {"StrokeInside", &S::imageOfStrokeInside, true},
    };
    for (const Row &row : rows) {
        const KesArtImagePtr image = row.image();
        ASSERT_TRUE(image) << row.name;
        // The second call must return the very same object, not an equal copy.
        EXPECT_EQ(image.get(), row.image().get()) << row.name;
        EXPECT_EQ(image->size(), cg::Size(20, 20)) << row.name;
        EXPECT_EQ(image->isFlipped(), row.flipped) << row.name;
    }
    // Flipped, the join's base hangs near the image's top edge and the walls below it.
    const cg::ImagePtr join = S::imageOfJoinMiter()->bitmapForScale(1);
    // This context counts rows from the bottom at one pixel a unit, so a flipped image shows
    // design height y at 20 - y.
    KesArtRecording joinDrawn(20, 20);
    joinDrawn.context->cg().drawImage(cg::Rect(0, 0, 20, 20), join);
    EXPECT_GT(joinDrawn.at(4, 20 - 8).a, 0.9) << "the base, design y 6 to 9, at image rows 11 to 14 from the bottom";
    EXPECT_LT(joinDrawn.at(4, 7).a, 0.1) << "the gap beside the block; unflipped the base would lie here";
    EXPECT_GT(joinDrawn.at(2, 20 - 14).a, 0.9) << "a wall hangs down";
    // In the outside placement the 4-unit bar lies above the 1-unit bar.
    KesArtRecording outside(20, 20);
    outside.context->cg().drawImage(cg::Rect(0, 0, 20, 20), S::imageOfStrokeOutside()->bitmapForScale(1));
    // The bars at design y 5 to 9 and 10 to 11 map to rows 11 to 14 and row 9. Row 10 is the gap
    // between them and row 8 lies outside the glyph.
    for (int y : {11, 12, 13, 14}) EXPECT_GT(outside.at(10, y).a, 0.9) << y;
    EXPECT_GT(outside.at(10, 9).a, 0.9);
    EXPECT_LT(outside.at(10, 10).a, 0.1);
    EXPECT_LT(outside.at(10, 8).a, 0.1);
    // Not flipped: the top alignment's line near the top, its triangle pointing up (wider below).
    KesArtRecording top(20, 20);
    top.context->cg().drawImage(cg::Rect(0, 0, 20, 20), S::imageOfTextAlignTop()->bitmapForScale(1));
    EXPECT_GT(top.at(6, 13).a, 0.4);
    // Row 6 mirrors row 13, as 19 - 13 = 6, so a flipped image would show the line here instead.
    EXPECT_LT(top.at(6, 6).a, 0.01);
    EXPECT_GT(top.at(8, 10).a, 0.3) << "the triangle's wide base";
    EXPECT_LT(top.at(8, 12).a, 0.05) << "narrow near its apex";
}
