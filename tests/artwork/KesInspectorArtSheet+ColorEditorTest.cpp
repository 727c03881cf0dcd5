/*
 * Checks the colour editor's parts: knob, picker, hue and alpha sliders, gradient ramp and
 * swatches. Each test draws into a fresh recording, takes geometry, colours and painting order
 * from the records, and probes pixels for what the records cannot show, such as clipping and
 * layering. Since shapes are identified by their position among the records of one kind, a change
 * in the drawing order breaks these tests even when the picture looks the same.
 */
#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

namespace {

using Kind = KesArtRecord::Kind;

// Makes an image that fills itself with one colour through a drawing handler. The handler captures
// the colour pointer by value, so it does not refer to this function's argument after the return.
KesArtImagePtr solidImage(cg::Size size, const KesArtColorPtr &color)
{
    return KesArtImage::imageWithSize(size, false, [color](KesArtContext &context, const cg::Rect &rect) {
        context.setFill(color);
        context.fillRect(rect);
        return true;
    });
}

} // namespace

TEST(KesInspectorArtSheetColorEditor, TheKnobHangsFromTheTopLeftCornerWhateverTheFrameAndItsEdgeFollowsTheSelection)
{
    const KesArtColorPtr red = KesArtColor::colorWithRGBA(1, 0, 0, 1);
    struct Row {
        cg::Rect frame;
        bool selected;
    } rows[] = {{{0, 0, 23, 23}, false}, {{10, 5, 60, 40}, false}, {{0, 0, 23, 23}, true}, {{10, 5, 60, 40}, true}};
    for (const Row &row : rows) {
        const std::string name = std::to_string(row.frame.size.width) + (row.selected ? " selected" : "");
        KesArtRecording r(80, 50);
        KesInspectorArtSheet::drawColorKnob(*r.context, row.frame, red, row.selected);
        // y grows upwards, so the top edge is maxY. For the frame {10, 5, 60, 40} left is 10 and
        // top is 45, which puts the ring at (13, 25) whatever the frame's size.
        const double left = row.frame.minX(), top = row.frame.maxY();
        const auto fills = r.of(Kind::Fill), strokes = r.of(Kind::Stroke);
        ASSERT_EQ(fills.size(), 2u) << name;
        ASSERT_EQ(strokes.size(), 1u) << name;
        kesExpectRect(fills[0].bounds, {left + 3, top - 20, 17, 17}, name + " ring");
        EXPECT_TRUE(fills[0].shadowed) << name;
        EXPECT_EQ(fills[0].shadowOffset, cg::Size(0, -1)) << name;
        EXPECT_EQ(fills[0].shadowBlur, 3) << name;
        EXPECT_EQ(fills[0].layerDepth, 1) << name;
        kesExpectRect(fills[1].bounds, {left + 5, top - 18, 13, 13}, name + " disc");
        EXPECT_EQ(fills[1].color, red->rgba()) << name;
        // The edge line is 2 wide on a circle inset by 1 from the disc, so its outer side meets
        // the disc's rim: 6 - 1 = 5.
        kesExpectRect(strokes[0].bounds, {left + 6, top - 17, 11, 11}, name + " edge");
        EXPECT_EQ(strokes[0].lineWidth, 2) << name;
        EXPECT_EQ(strokes[0].color, row.selected ? KesInspectorArtSheet::accentColor()->rgba() : KesArtColor::white()->rgba()) << name;
        EXPECT_NEAR(strokes[0].alpha, row.selected ? 1 : 0.8, 1e-12) << name;
        // The disc's centre is the colour; the rest of a wide frame stays empty.
        kesExpectColor(r.at(int(left + 11), int(top - 12)), red->rgba(), name + " centre");
        // Column 30 is well past the ring, which ends 20 from the left, so a knob stretched or
        // centred in the wide frame would show up here.
        EXPECT_EQ(r.at(int(left + 30), int(top - 12)).a, 0) << name;
        // The ring ends 3 below the top edge, and its shadow is offset downwards, so the topmost
        // row stays empty.
        EXPECT_EQ(r.at(int(left + 11), int(top - 1)).a, 0) << name;
    }
}

TEST(KesInspectorArtSheetColorEditor, ThePickersTipKeepsTheSectionTextColourInBothStates)
{
    for (const bool selected : {false, true}) {
        KesArtRecording r(40, 40);
        const cg::Rect frame(0, 0, 30, 30);
        KesInspectorArtSheet::drawPicker(*r.context, frame, selected);
        const auto fills = r.of(Kind::Fill), strokes = r.of(Kind::Stroke);
        ASSERT_EQ(fills.size(), 3u);
        ASSERT_EQ(strokes.size(), 3u);
        const cg::RGBA tip = KesInspectorArtSheet::sectionTextColor()->rgba();
        const cg::RGBA body = (selected ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::primaryColor())->rgba();
        // The tip is painted first, as one fill and one stroke; the two body shapes follow and are
        // the only ones to take the selection's colour.
        EXPECT_EQ(fills[0].color, tip);
        EXPECT_EQ(strokes[0].color, tip);
        for (std::size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(fills[i].color, body) << i;
            EXPECT_EQ(strokes[i].color, body) << i;
        }
        // Turned by −135°: the tip lies up and to the left of the pivot, the bulb down and to the right.
        const cg::Point pivot(0.51667 * 30, 0.51667 * 30);
        // The pivot is at 0.51667 * 30 = 15.5 on both axes. The test compares baseBounds, which
        // include the rotation, and the margins of 3 and 4 keep a nearly centred shape from
        // passing.
        EXPECT_LT(fills[0].baseBounds.midX(), pivot.x - 4);
        EXPECT_GT(fills[0].baseBounds.midY(), pivot.y + 4);
        EXPECT_GT(fills[1].baseBounds.midX(), pivot.x + 3);
        EXPECT_LT(fills[1].baseBounds.midY(), pivot.y - 3);
    }
}

TEST(KesInspectorArtSheetColorEditor, TheHueBarIsTenHighAtTheBottomAndAsWideAsTheRoundedFrame)
{
    const KesArtColorPtr red = KesArtColor::colorWithRGBA(1, 0, 0, 1);
    // The image is only 7 wide, so the bar can reach its full width only if the image is
    // stretched.
    const KesArtImagePtr hue = solidImage(cg::Size(7, 10), red);
    struct Row {
        cg::Rect frame;
        // The frame's width rounded to a whole number: 100.4 gives 100 and 50.6 gives 51.
        int barWidth;
    } rows[] = {{{0, 0, 100.4, 30}, 100}, {{5, 10, 50.6, 12}, 51}};
    for (const Row &row : rows) {
        const std::string name = std::to_string(row.frame.size.width);
        KesArtRecording r(120, 50);
        KesInspectorArtSheet::drawSliderHue(*r.context, row.frame, hue);
        const int x = int(row.frame.minX()), y = int(row.frame.minY());
        kesExpectColor(r.at(x + 2, y + 5), red->rgba(), name + " bar, left");
        kesExpectColor(r.at(x + row.barWidth - 3, y + 5), red->rgba(), name + " bar, right");
        // One column is skipped because the edge may partly cover the column right after the bar:
        // with 100.4 the line reaches into column 100, while column 101 stays empty.
        EXPECT_EQ(r.at(x + row.barWidth + 1, y + 5).a, 0) << name;
        EXPECT_EQ(r.at(x + 5, y + 11).a, 0) << name << ": 10 high whatever the frame";
        const auto strokes = r.of(Kind::Stroke);
        ASSERT_EQ(strokes.size(), 1u);
        // The edge follows the unrounded frame, unlike the bar: a width of 100.4 gives a line box
        // 99.4 wide, inset by half a unit on each side.
        kesExpectRect(strokes[0].bounds, {row.frame.minX() + 0.5, row.frame.minY() + 0.5, row.frame.size.width - 1, 9}, name + " edge");
        EXPECT_NEAR(strokes[0].alpha, 0.3, 1e-12);
        EXPECT_EQ(strokes[0].color, KesArtColor::lightGrayColor()->rgba());
    }
}

TEST(KesInspectorArtSheetColorEditor, TheAlphaBarAndTheRampLayTheirGradientOverACheckerBand)
{
    const KesArtColorPtr red = KesArtColor::colorWithRGBA(1, 0, 0, 1), blue = KesArtColor::colorWithRGBA(0, 0, 1, 1);
    const KesArtFillColor checker = KesArtFillColor::patternWithImage(KesInspectorArtSheet::imageOfChecker());
    {
        KesArtRecording r(200, 14);
        KesInspectorArtSheet::drawSliderChecker(*r.context, cg::Rect(0, 0, 200, 14), checker, red);
        ASSERT_EQ(r.of(Kind::Fill).size(), 1u);
        kesExpectRect(r.of(Kind::Fill)[0].bounds, {1, 1, 198, 12}, "checker band");
        ASSERT_EQ(r.of(Kind::Gradient).size(), 1u);
        kesExpectRect(r.of(Kind::Gradient)[0].bounds, {0, 0, 200, 14}, "gradient");
        // At 180 degrees the gradient runs from right to left, so the full colour is at the right
        // end and the transparent one at the left.
        EXPECT_EQ(r.of(Kind::Gradient)[0].angle, 180);
        kesExpectRect(r.of(Kind::Stroke)[0].bounds, {0.5, 0.5, 199, 13}, "edge");
        // The pattern is anchored at the origin: black at the tile's upper left, half white at its lower left.
        kesExpectColor(r.at(1, 5), {0, 0, 0, 1}, "transparent end over black", 0.03);
        kesExpectColor(r.at(1, 2), {1, 1, 1, 0.5}, "transparent end over half white", 0.03);
        // This is 8 columns on from the first probe and shows the same black. The gradient has
        // added about 9.5 / 200, or 0.05, of red by then, hence the wider tolerance.
        kesExpectColor(r.at(9, 5), {0, 0, 0, 1}, "the next tile", 0.06);
        EXPECT_GT(r.at(197, 5).r, 0.95);
        EXPECT_LT(r.at(197, 5).g, 0.05);
    }
    {
        const KesArtGradientPtr ramp = KesArtGradient::gradientWithColors(red, blue);
        KesArtRecording r(120, 20);
        KesInspectorArtSheet::drawGradientRamp(*r.context, cg::Rect(0, 0, 120, 20), red, ramp);
        // The band is inset by 1 at the sides but by 2 at the top and bottom: 120 - 2 = 118 and 20
        // - 4 = 16.
        kesExpectRect(r.of(Kind::Fill)[0].bounds, {1, 2, 118, 16}, "band of a 20-high ramp");
        EXPECT_EQ(r.of(Kind::Gradient)[0].angle, 0);
        EXPECT_GT(r.at(3, 10).r, 0.9); // the first colour at the left
        EXPECT_GT(r.at(116, 10).b, 0.9);
    }
}

TEST(KesInspectorArtSheetColorEditor, TheSwatchBackgroundIgnoresItsColourAndTheSwatchRingsFollowTheFlags)
{
    // Returns the raw bytes of the whole bitmap, so the comparison below is exact for every pixel.
    const auto pixelsOf = [](const KesArtColorPtr &color) {
        KesArtRecording r(20, 20);
        KesInspectorArtSheet::drawSwatchBackground(*r.context, color);
        return r.bitmap->bitmapData();
    };
    const QByteArray red = pixelsOf(KesArtColor::colorWithRGBA(1, 0, 0, 1));
    EXPECT_EQ(red, pixelsOf(KesArtColor::colorWithRGBA(0, 0, 1, 1)));
    KesArtRecording disc(20, 20);
    // A null colour is accepted too, as the argument has no effect on the result.
    KesInspectorArtSheet::drawSwatchBackground(*disc.context, nullptr);
    kesExpectColor(disc.at(6, 13), {0, 0, 0, 1}, "upper left black");
    kesExpectColor(disc.at(13, 6), {1, 1, 1, 1}, "lower right white");
    EXPECT_EQ(disc.at(1, 1).a, 0);
    EXPECT_EQ(disc.at(18, 18).a, 0);

    const KesArtColorPtr green = KesArtColor::colorWithRGBA(0, 0.8, 0, 1);
    const cg::RGBA light = green->blended(0.3, *KesArtColor::white())->rgba(), accent = KesInspectorArtSheet::accentColor()->rgba();
    struct Row {
        bool grey, highlighted;
        // The black and the green ring are always there. The light ring is left out for grey
        // swatches, and the accent ring comes last when highlighted, so the counts run from 2 to
        // 4.
        std::vector<std::pair<cg::RGBA, double>> strokes; // colour and width, in order
    } rows[] = {
        {false, false, {{{0, 0, 0, 1}, 1}, {green->rgba(), 1}, {light, 1.5}}},
        {true, false, {{{0, 0, 0, 1}, 1}, {green->rgba(), 1}}},
        {false, true, {{{0, 0, 0, 1}, 1}, {green->rgba(), 1}, {light, 1.5}, {accent, 2}}},
        {true, true, {{{0, 0, 0, 1}, 1}, {green->rgba(), 1}, {accent, 2}}},
    };
    for (const Row &row : rows) {
        const std::string name = std::string(row.grey ? "grey" : "colour") + (row.highlighted ? " highlighted" : "");
        KesArtRecording r(30, 30);
        KesInspectorArtSheet::drawPaletteSwatch(*r.context, cg::Rect(0, 0, 30, 30), green, row.highlighted, row.grey);
        const auto strokes = r.of(Kind::Stroke);
        // This must stop the test on a mismatch, because the loop indexes both lists with the same
        // counter.
        ASSERT_EQ(strokes.size(), row.strokes.size()) << name;
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_EQ(strokes[i].color, row.strokes[i].first) << name << " " << i;
            EXPECT_EQ(strokes[i].lineWidth, row.strokes[i].second) << name << " " << i;
            // Only the light ring is 1.5 wide, so the width serves to pick out the one stroke
            // expected to carry a shadow.
            EXPECT_EQ(strokes[i].shadowed, row.strokes[i].second == 1.5) << name << " " << i;
        }
        // Index 1 is the ring in the swatch's own colour, inset by 2.5 on each side: 30 - 5 = 25.
        kesExpectRect(strokes[1].bounds, {2.5, 2.5, 25, 25}, name);
        kesExpectColor(r.at(15, 15), green->rgba(), name);
        if (row.highlighted) kesExpectColor(r.at(2, 15), accent, name + ": the accent ring lies over the light one", 0.03);
    }
}
