/*
 * Draws the shadow control with various offsets, blurs and states, then picks the cross, knob and
 * ring out of the records to compare geometry and colours. faceOf picks them by position, so it
 * relies on the drawing order and on a ring being drawn. The grid, axes and vignette are checked
 * on pixels instead. The last test reads the stroke list directly, because a very negative blur
 * leaves the ring out.
 */
#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

namespace {

using Kind = KesArtRecord::Kind;

struct Face {
    KesArtRecord crossStroke, knobStroke, ringFill, ringStroke;
    std::size_t arrows = 0;
};

// The records after the vignette: [arrows fill], cross, knob outline, ring fill, ring stroke.
Face faceOf(const KesArtRecording &r)
{
    Face face;
    const auto strokes = r.of(Kind::Stroke), fills = r.of(Kind::Fill);
    // ASSERT_EQ cannot be used in a function that returns a value, so a wrong count is reported
    // here and the default Face returned, which keeps the indices below in range.
    EXPECT_EQ(strokes.size(), 5u);
    if (strokes.size() < 5) return face;
    face.crossStroke = strokes[2];
    face.knobStroke = strokes[3];
    face.ringStroke = strokes[4];
    // The ring fill comes last whether or not arrowheads were filled before it, so it is taken
    // from the end.
    face.ringFill = fills.back();
    face.arrows = fills.size() - 2; // less the dots and the ring
    return face;
}

} // namespace

TEST(KesArtSheetShadowControl, TheOffsetMovesTheKnobAndTheBlurSizesTheRing)
{
    // The centre is (100.5 + width, 100.5 - height): a shadow of (85, 85) puts the knob at (185.5,
    // 15.5), since a positive height moves it down. A blur of 95 gives a ring radius of 105.5,
    // which reaches past the 200 unit face.
    struct Row {
        cg::Size shadow;
        double blur;
        cg::Point centre;
    } rows[] = {{{0, 0}, 0, {100.5, 100.5}}, {{85, 85}, 0, {185.5, 15.5}}, {{-85, -85}, 12, {15.5, 185.5}}, {{20, -10}, 95, {120.5, 110.5}}};
    for (const Row &row : rows) {
        const std::string name = std::to_string(row.shadow.width) + "," + std::to_string(row.blur);
        KesArtRecording r(200, 200);
        KesArtSheet::drawShadowControl(*r.context, row.shadow, false, false, false, false, row.blur);
        const Face face = faceOf(r);
        // The knob's path is moved into place by a transformation, so its base bounds hold the
        // position; the ring's own bounds already do.
        kesExpectRect(face.knobStroke.baseBounds, cg::Rect(row.centre.x - 10.5, row.centre.y - 10.5, 21, 21), name + " knob");
        const double ring = 10.5 + row.blur;
        kesExpectRect(face.ringStroke.bounds, cg::Rect(row.centre.x - ring, row.centre.y - ring, 2 * ring, 2 * ring), name + " ring");
        kesExpectRect(face.ringFill.bounds, face.ringStroke.bounds, name + " ring fill");
        kesExpectRect(face.crossStroke.baseBounds, cg::Rect(row.centre.x - 4.5, row.centre.y - 4.5, 9, 9), name + " cross");
        EXPECT_EQ(face.arrows, 0u) << name;
    }
}

TEST(KesArtSheetShadowControl, StatesChooseColoursAndWidths)
{
    const cg::RGBA white{1, 1, 1, 1}, selection = KesArtSheet::selectionColor()->rgba(), veil{0.997, 0.997, 0.997, 0.173};
    const cg::RGBA pressedFill = KesArtSheet::selectionColor()->withAlpha(0.4)->rgba();
    // Selection recolours cross, knob and ring outline; pressing changes only the ring's fill and
    // outline colour; blurOver only widens that outline to 2; mouseOver only adds the arrowheads.
    struct Row {
        bool selected, mouseOver, blurOver, pressed;
        cg::RGBA knob, ringFill, ringStroke;
        double ringWidth;
        std::size_t arrows;
    } rows[] = {
        {false, false, false, false, white, veil, white, 1, 0},
        {true, false, false, false, selection, veil, selection, 1, 0},
        {false, false, false, true, white, pressedFill, selection, 1, 0},
        {false, false, true, false, white, veil, white, 2, 0},
        {false, false, true, true, white, pressedFill, selection, 2, 0},
        {true, true, false, false, selection, veil, selection, 1, 1},
        {false, true, false, false, white, veil, white, 1, 1},
    };
    for (const Row &row : rows) {
        const std::string name = std::to_string(row.selected) + std::to_string(row.mouseOver) + std::to_string(row.blurOver) + std::to_string(row.pressed);
        KesArtRecording r(200, 200);
        KesArtSheet::drawShadowControl(*r.context, cg::Size(0, 0), row.selected, row.mouseOver, row.blurOver, row.pressed, 30);
        const Face face = faceOf(r);
        EXPECT_EQ(face.crossStroke.color, row.knob) << name;
        EXPECT_EQ(face.knobStroke.color, row.knob) << name;
        EXPECT_EQ(face.crossStroke.lineWidth, 1) << name;
        EXPECT_EQ(face.ringFill.color, row.ringFill) << name;
        EXPECT_EQ(face.ringStroke.color, row.ringStroke) << name;
        EXPECT_EQ(face.ringStroke.lineWidth, row.ringWidth) << name;
        EXPECT_EQ(face.arrows, row.arrows) << name;
        if (row.arrows) {
            // Fill 0 is the dots and the ring's comes last, so fill 1 is the single path of all
            // arrowheads, centred on the knob at (100.5, 100.5).
            const KesArtRecord arrows = r.of(Kind::Fill)[1];
            EXPECT_EQ(arrows.color, row.knob) << name;
            kesExpectRect(arrows.baseBounds, cg::Rect(93, 93, 15, 15), name + " arrowheads");
        }
    }
}

TEST(KesArtSheetShadowControl, ThreeHundredTwentyFourDotsOffTheAxesUnderTheVignette)
{
    KesArtRecording r(200, 200);
    // The knob and ring moved far off the face, so only the grid, the axes and the vignette remain.
    KesArtSheet::drawShadowControl(*r.context, cg::Size(1000, -1000), false, false, false, false, 0);
    // The multiples of 10 from 10 to 190 without 100 are 18 places, and 18 by 18 is 324. The 0.999
    // threshold singles out the dots, because the axes stay translucent even under the vignette.
    int dots = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (r.at(x, y).a > 0.999) {
                ++dots;
                EXPECT_EQ(x % 10, 0) << x << "," << y;
                EXPECT_EQ(y % 10, 0) << x << "," << y;
                EXPECT_NE(x, 100);
                EXPECT_NE(y, 100);
            }
    EXPECT_EQ(dots, 324);
    // The vignette is clear within radius 11.36 of (100, 100) and about 83 % black at the corners.
    kesExpectColor(r.at(105, 95), {0, 0, 0, 0}, "near the centre");
    EXPECT_NEAR(r.at(0, 199).a, 0.83, 0.03);
    // The axis gives 0.6 and the vignette covers part of the remaining 0.4: 38.64 / 157.52 is
    // about 0.245, so the sum is about 0.70.
    EXPECT_NEAR(r.at(100, 150).a, 0.6 + 0.4 * (50.0 - 11.36) / (168.88 - 11.36), 0.03) << "the axis under the vignette";
}

TEST(KesArtSheetShadowControl, AHalfSizeFrameHalvesEverythingAndARingWithoutSizeIsLeftOut)
{
    // The frame is square like the 200 unit design, so all three behaviours must give the same
    // factor of 0.5.
    for (const long resizing : {KesArtSheetResizingBehaviorAspectFit, KesArtSheetResizingBehaviorAspectFill, KesArtSheetResizingBehaviorStretch}) {
        KesArtRecording r(100, 100);
        KesArtSheet::drawShadowControl(*r.context, cg::Rect(0, 0, 100, 100), resizing, cg::Size(10, 10), true, true, true, false, 4);
        for (const KesArtRecord &record : r.records) {
            // Upright and level lines have a side of zero, and dividing 0 by 0 would give a NaN
            // that fails the comparison.
            if (record.bounds.isNull() || record.bounds.size.width == 0 || record.bounds.size.height == 0) continue;
            EXPECT_NEAR(record.baseBounds.size.width / record.bounds.size.width, 0.5, 1e-12) << resizing;
            EXPECT_NEAR(record.baseBounds.size.height / record.bounds.size.height, 0.5, 1e-12) << resizing;
        }
        // A dot of side 0.5 at (5, 5) covers a quarter of its pixel.
        EXPECT_NEAR(r.at(5, 5).a, 0.25 + 0.75 * r.at(7, 7).a, 0.05) << resizing;
    }
    // Below −10.5 the ring's square would be turned inside out: no ring; knob, cross and grid still draw.
    KesArtRecording r(200, 200);
    // The ring's radius would be 10.5 - 11 = -0.5, so both its fill and its outline are missing
    // from the counts below.
    KesArtSheet::drawShadowControl(*r.context, cg::Size(0, 0), false, false, false, false, -11);
    const auto strokes = r.of(Kind::Stroke);
    ASSERT_EQ(strokes.size(), 4u);
    kesExpectRect(strokes[3].bounds, cg::Rect(0, 0, 21, 21), "knob outline");
    EXPECT_EQ(r.of(Kind::Fill).size(), 1u) << "the dots only";
}
