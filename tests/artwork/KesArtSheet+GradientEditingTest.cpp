/*
 * Draws the checkerboard, gradient ramp, colour spots, colour step and drop area into recording
 * contexts and checks them in two ways. Pixels read back with r.at show what ends up visible,
 * while the stroke records give exact bounds, widths and colours in drawing order. Coordinates run
 * from the lower left, so a larger y is higher up. The stroke indices depend on the drawing order:
 * one more stroke in a drawing method shifts them and changes the expected counts.
 */
#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

namespace {
using Kind = KesArtRecord::Kind;
const cg::RGBA darkSquare{1.0 / 3, 1.0 / 3, 1.0 / 3, 1}, lightSquare{5.0 / 6, 5.0 / 6, 5.0 / 6, 1};
} // namespace

// One pixel inside each of the tile's four squares is sampled, away from the borders between them.
// Comparing the pointers of two calls shows that the image is made once and shared.
TEST(KesArtSheetGradientEditing, TheCheckerboardTileAndItsOneImage)
{
    KesArtRecording r(8, 8);
    KesArtSheet::drawCheckboard(*r.context);
    kesExpectColor(r.at(1, 1), darkSquare, "lower left");
    kesExpectColor(r.at(6, 6), darkSquare, "upper right");
    kesExpectColor(r.at(1, 6), lightSquare, "upper left");
    kesExpectColor(r.at(6, 1), lightSquare, "lower right");
    const KesArtImagePtr image = KesArtSheet::imageOfCheckboard();
    EXPECT_EQ(image.get(), KesArtSheet::imageOfCheckboard().get());
    EXPECT_EQ(image->size(), cg::Size(8, 8));
}

// The ramp's face spans x 16 to 164 and y 1 to 13 with a one pixel edge just outside it, so
// columns 15 and 164 are edge and 14 and 165 stay empty. A clear gradient lets the tiles through;
// an opaque one must hide them.
TEST(KesArtSheetGradientEditing, TheRampLaysItsGradientOverTilesFromItsCorner)
{
    const KesArtColorPtr clear = KesArtColor::colorWithRGBA(1, 0, 0, 0), red = KesArtColor::colorWithRGBA(1, 0, 0, 1);
    const cg::RGBA edge = KesArtSheet::inspectorControlStroke()->rgba();
    struct Row {
        const char *name;
        KesArtGradientPtr gradient;
        bool checkerShows;
    } rows[] = {
        {"transparent", KesArtGradient::gradientWithColors(clear, clear), true},
        {"opaque", KesArtGradient::gradientWithColors(red, red), false},
    };
    for (const Row &row : rows) {
        KesArtRecording r(180, 14);
        KesArtSheet::drawGradientRamp(*r.context, row.gradient, KesArtSheet::imageOfCheckboard());
        if (row.checkerShows) {
            // Tiles start at (16, 1): dark at their lower left and upper right.
            kesExpectColor(r.at(17, 2), darkSquare, row.name);
            kesExpectColor(r.at(21, 2), lightSquare, row.name);
            kesExpectColor(r.at(21, 6), darkSquare, row.name);
            kesExpectColor(r.at(25, 10), darkSquare, row.name + std::string(": the second row of tiles"));
            // The face is 148 by 12, or 18.5 by 1.5 tiles, so the last column and the upper row
            // are cut. Pixel (163, 12) is 147 along and 11 up from the corner, which leaves (3, 3)
            // within its tile: dark.
            kesExpectColor(r.at(163, 12), darkSquare, row.name + std::string(": cut at x 164 and y 13"));
        } else {
            kesExpectColor(r.at(17, 2), red->rgba(), row.name);
            kesExpectColor(r.at(163, 12), red->rgba(), row.name);
        }
        kesExpectColor(r.at(15, 7), edge, row.name + std::string(" left edge"));
        kesExpectColor(r.at(164, 7), edge, row.name + std::string(" right edge"));
        kesExpectColor(r.at(90, 0), edge, row.name + std::string(" bottom edge"));
        kesExpectColor(r.at(90, 13), edge, row.name + std::string(" top edge"));
        EXPECT_EQ(r.at(14, 7).a, 0) << row.name;
        EXPECT_EQ(r.at(165, 7).a, 0) << row.name;
    }
}

TEST(KesArtSheetGradientEditing, ColourSpotsAndTheStepsStem)
{
    const KesArtColorPtr half = KesArtColor::colorWithRGBA(0, 0, 1, 0.5);
    // Both rects are centred on (13.5, 13.5), the middle of the 27 unit design. The ring lies 1
    // outside the disc on each side, and pressing moves both out by 2: ring side 15 becomes 19,
    // disc side 13 becomes 17.
    struct Row {
        bool pressed;
        cg::Rect ring, disc;
        cg::RGBA edge;
    } rows[] = {
        {false, {6, 6, 15, 15}, {7, 7, 13, 13}, KesArtColor::white()->rgba()},
        {true, {4, 4, 19, 19}, {5, 5, 17, 17}, KesArtSheet::inspectorBlue()->rgba()},
    };
    for (const Row &row : rows) {
        const std::string name = row.pressed ? "pressed" : "unpressed";
        KesArtRecording r(27, 27);
        KesArtSheet::drawGradientColorSpot(*r.context, half, row.pressed);
        const auto strokes = r.of(Kind::Stroke);
        ASSERT_EQ(strokes.size(), 3u);
        kesExpectRect(strokes[0].bounds, row.ring, name + " ring");
        EXPECT_EQ(strokes[0].lineWidth, 3);
        EXPECT_EQ(strokes[0].color, KesArtColor::colorWithRGBA(0.187, 0.187, 0.187, 1)->rgba());
        kesExpectRect(strokes[2].bounds, row.disc, name + " edge");
        EXPECT_EQ(strokes[2].color, row.edge);
        // Half transparent: the lower-right half of the backdrop is lighter than the upper-left one.
        EXPECT_GT(r.at(16, 10).r, r.at(10, 16).r + 0.1) << name;
    }
    struct Stem {
        bool pressed;
        double top, bottom;
    } stems[] = {{false, 20, 0}, {true, 18, -2}};
    for (const Stem &stem : stems) {
        KesArtRecording r(27, 45);
        KesArtSheet::drawGradientColorStep(*r.context, half, stem.pressed);
        const auto strokes = r.of(Kind::Stroke);
        ASSERT_EQ(strokes.size(), 6u);
        // Strokes 0 to 2 belong to the spot, so the stem's begin at index 3: the middle line
        // first, then one on each side blended with Multiply.
        const double xs[] = {13.5, 12.5, 14.5};
        for (int i = 0; i < 3; ++i) {
            kesExpectRect(strokes[3 + i].baseBounds, cg::Rect(xs[i], stem.bottom, 0, 20), "stem " + std::to_string(i));
            EXPECT_EQ(strokes[3 + i].blendMode, i == 0 ? cg::BlendMode::Normal : cg::BlendMode::Multiply);
        }
        // The spot: the 27 design scaled by 25/27 into (1, 15, 25, 25).
        const double k = 25.0 / 27;
        const cg::Rect disc = stem.pressed ? cg::Rect(5, 5, 17, 17) : cg::Rect(7, 7, 13, 13);
        // Unpressed, the disc (7, 7, 13, 13) lands at about (7.48, 21.48) with side 12.04. The
        // tolerance absorbs the rounding of the scaling.
        kesExpectRect(strokes[2].baseBounds, cg::Rect(1 + disc.minX() * k, 15 + disc.minY() * k, disc.size.width * k, disc.size.height * k), "spot", 1e-9);
    }
}

TEST(KesArtSheetGradientEditing, TheDropAreaAndFramesTooSmallForIt)
{
    struct Row {
        cg::Rect frame;
        bool pressed;
        cg::Rect area;
        cg::RGBA edge;
    } rows[] = {
        {{10, 10, 60, 40}, true, {13, 13, 54, 34}, KesArtSheet::inspectorBlue()->rgba()},
        {{0, 0, 100, 60}, false, {3, 3, 94, 54}, KesArtSheet::inspectorControlStroke()->rgba()},
    };
    for (const Row &row : rows) {
        KesArtRecording r(110, 70);
        KesArtSheet::drawDropArea(*r.context, row.frame, row.pressed);
        const auto strokes = r.of(Kind::Stroke);
        ASSERT_EQ(strokes.size(), 1u);
        kesExpectRect(strokes[0].bounds, row.area, "drop area");
        EXPECT_EQ(strokes[0].lineWidth, 2);
        EXPECT_EQ(strokes[0].color, row.edge);
        // Radius 9: the corner pixel of R stays empty, the middle of the face is drop grey.
        EXPECT_EQ(r.at(int(row.area.minX()) + 1, int(row.area.minY()) + 1).a, 0);
        kesExpectColor(r.at(int(row.area.midX()), int(row.area.midY())), {0.157, 0.157, 0.157, 1}, "face");
        // The stroke is 2 wide and centred on R, so for minX 13 it reaches out to x 12 and pixel
        // 11 must be empty.
        EXPECT_EQ(r.at(int(row.area.minX()) - 2, int(row.area.midY())).a, 0) << "nothing outside R";
    }
    // A frame narrower or lower than 6 would turn R inside out: nothing is drawn.
    for (const cg::Rect &frame : {cg::Rect(10, 10, 5.9, 40), cg::Rect(10, 10, 40, 2), cg::Rect(10, 10, -20, 30)}) {
        // Insetting by 3 on each side would leave a width of 5.9 at -0.1. A negative width must
        // count as too small too, not as a frame of 20 the other way round.
        KesArtRecording r(60, 60);
        KesArtSheet::drawDropArea(*r.context, frame, true);
        EXPECT_TRUE(r.records.empty());
        EXPECT_TRUE(r.isBlank());
    }
}
