/*
 * These tests paint the small controls of KesArtSheet into a KesArtRecording and then inspect what
 * arrived. A test picks the canvas size, hands the recording's context to a draw function, and
 * reads back the records by kind with `of` or `first`, or a finished pixel with `at`. Records keep
 * paint order, so an index such as `fills[1]` also states which shape lies above which. Palette
 * colours are compared with the sheet's own accessors, while literal numbers pin the geometry,
 * shadows and opacities. The last test turns to frames that hold no usable number.
 */
#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using K = KesArtRecord::Kind;
using S = KesArtSheet;
// Slack for rectangles whose edges are computed by adding and scaling doubles. It absorbs
// rounding, but not a shift that could be seen.
constexpr double exact = 1e-9;

} // namespace

TEST(KesArtSheetButtons, SwatchRimBackdropAndHighlight)
{
    const KesArtColorPtr red = KesArtColor::colorWithRGBA(0.8, 0.1, 0.1, 1);
    // The third argument is the number of pixels per unit, so `at(40, 40)` reads unit (10, 10),
    // the middle of the swatch, and `at(40, 4)` reads unit (10, 1), just inside the lower edge.
    KesArtRecording opaque(20, 20, 4);
    S::drawPaletteSwatch(*opaque.context, red, false, false);
    const auto strokes = opaque.of(K::Stroke);
    // An ASSERT stops the test here if the count is wrong. With an EXPECT the test would run on
    // and index past the end of the vector below.
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[1].color, red->blended(0.3, *KesArtColor::white())->rgba());
    EXPECT_EQ(strokes[1].lineWidth, 1.5);
    EXPECT_TRUE(strokes[1].shadowed);
    kesExpectColor(strokes[1].shadowColor, {0, 0, 0, 0.67}, "rim shadow", 1e-12);
    EXPECT_EQ(strokes[1].shadowBlur, 1);
    kesExpectColor(opaque.at(40, 40), red->rgba(), "the colour hides the backdrop");
    kesExpectColor(opaque.at(40, 4), {0, 0, 0, 1}, "the black border");

    // A clear colour shows the backdrop: black on the upper left, white on the lower right.
    KesArtRecording clear(20, 20, 4);
    S::drawPaletteSwatch(*clear.context, KesArtColor::colorWithRGBA(1, 1, 1, 0), false, false);
    // The y axis points up: unit (7, 13) is in the upper left half and (13, 7) in the lower right.
    // Both lie well off the diagonal, so the edge between black and white does not blur the
    // sample.
    kesExpectColor(clear.at(4 * 7, 4 * 13), {0, 0, 0, 1}, "upper left");
    kesExpectColor(clear.at(4 * 13, 4 * 7), {1, 1, 1, 1}, "lower right");

    // Grey and highlighted: the grey rim in a half-alpha layer, then the blue ring over it.
    KesArtRecording grey(20, 20);
    S::drawPaletteSwatch(*grey.context, red, true, true);
    const auto greyStrokes = grey.of(K::Stroke);
    ASSERT_EQ(greyStrokes.size(), 3u);
    kesExpectColor(greyStrokes[1].color, {0.459, 0.457, 0.457, 1}, "grey rim", 1e-12);
    // Depth 1 for the rim and depth 0 for the ring prove the order of closing: the half-alpha
    // layer has ended before the blue is stroked. A ring drawn inside that layer would come out at
    // half strength.
    EXPECT_EQ(greyStrokes[1].layerDepth, 1);
    EXPECT_TRUE(greyStrokes[1].shadowed);
    EXPECT_EQ(greyStrokes[2].color, S::inspectorBlue()->rgba());
    EXPECT_EQ(greyStrokes[2].lineWidth, 2);
    EXPECT_EQ(greyStrokes[2].layerDepth, 0);
    const auto layers = grey.of(K::BeginLayer);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_NEAR(layers[1].alpha, 0.5, 1e-12);

    // Into (0, 0, 40, 40) everything doubles, the shadow's blur too.
    KesArtRecording big(40, 40);
    S::drawPaletteSwatch(*big.context, cg::Rect(0, 0, 40, 40), KesArtSheetResizingBehaviorAspectFit, red, false, false);
    // `baseBounds` is measured after the scaling, unlike `bounds`. The border starts 0.5 inside
    // the 20-unit design and is 19 wide, so at 40 / 20 = 2 it becomes 1 and 38.
    kesExpectRect(big.of(K::Fill)[0].baseBounds, 1, 1, 38, 38, "border", exact);
    EXPECT_EQ(big.of(K::Stroke)[1].shadowBlur, 2);
}

TEST(KesArtSheetButtons, SystemColoredButtonFacesTitleAndHighlight)
{
    KesArtRecording r(115, 25);
    S::drawSystemColoredButton(*r.context, QStringLiteral("Connect"), true, cg::Rect(0, 0, 115, 25));
    const auto fills = r.of(K::Fill);
    // Two fills are the outer face and the highlight. The inner face is painted as a gradient, so
    // it is counted under its own kind.
    ASSERT_EQ(fills.size(), 2u);
    kesExpectRect(fills[0].bounds, 1, 2, 113, 21, "outer face", exact);
    EXPECT_EQ(fills[0].color, S::systemGreenItemSecondary()->rgba());
    kesExpectColor(fills[0].shadowColor, {0, 0, 0, 0.07}, "face shadow", 1e-12);
    const KesArtRecord *inner = r.first(K::Gradient);
    ASSERT_TRUE(inner);
    kesExpectRect(inner->bounds, 2, 3, 111, 19, "inner face", exact);
    EXPECT_EQ(inner->angle, 90);
    EXPECT_EQ(inner->layerDepth, 1);
    // The radii: the outer face's first corner curve reaches 4 along the bottom edge, the inner's 3.
    EXPECT_NEAR(fills[0].elements[0].points[0].x, 1 + 4, exact);
    EXPECT_NEAR(inner->elements[0].points[0].x, 2 + 3, exact);

    const auto texts = r.of(K::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->runs()[0].font->size(), 13) << "12.5 rounded up";
    EXPECT_EQ(texts[0].text->runs()[0].font->postScriptName(), ct::BoldSystemFontOfSize(13)->postScriptName());
    EXPECT_EQ(*texts[0].text->runs()[0].color, (cg::RGBA{1, 1, 1, 1}));
    // `bounds` of a text record is the clip in force, whereas `textRect` on the next line is the
    // box the text is laid out in. The two can differ.
    kesExpectRect(texts[0].bounds, 2, 3, 111, 19, "clipped to the inner face", exact);
    // 3 + 9.5 - 0.5 puts the middle at 12. Testing the middle instead of the edges leaves the
    // height of the text box free.
    EXPECT_NEAR(texts[0].textRect.midY(), 3 + 19 / 2.0 - 0.5, 1e-9) << "centred in the inner face, half a point low";
    kesExpectColor(texts[0].shadowColor, {0, 0, 0, 0.27}, "title shadow", 1e-12);
    EXPECT_EQ(texts[0].shadowOffset, cg::Size(0, -1));
    // The highlight comes last, over the title.
    EXPECT_EQ(r.records.back().kind, K::Fill);
    kesExpectRect(r.records.back().bounds, 1, 2, 113, 21, "highlight", exact);
    EXPECT_EQ(r.records.back().color, S::darkHighlightOverlay()->rgba());

    KesArtRecording untitled(115, 25);
    S::drawSystemColoredButton(*untitled.context, std::nullopt, false, cg::Rect(10, 5, 60, 20));
    EXPECT_TRUE(untitled.of(K::Text).empty());
    ASSERT_EQ(untitled.of(K::Fill).size(), 1u);
    // The outer face is the frame moved in by 1 at the sides and 2 at the top and bottom: 10 + 1,
    // 5 + 2, 60 - 2 and 20 - 4. The first drawing follows the same rule, 115 by 25 giving 113 by
    // 21.
    kesExpectRect(untitled.of(K::Fill)[0].bounds, 11, 7, 58, 16, "laid out from the bounds", exact);
    // The inner face runs from the first green at its bottom to the second at its top.
    kesExpectColor(untitled.at(40, 8), S::systemGreenItem()->rgba(), "bottom of the inner face", 0.03);
    // With the inner face one unit inside the outer one, as in the first drawing, it covers rows 8
    // to 21 here. Rows 8 and 20 therefore sit near the ends of the ramp, not on them, which the
    // tolerance of 0.03 allows for.
    kesExpectColor(untitled.at(40, 20), S::systemGreenItemSecondary()->rgba(), "top of the inner face", 0.03);
}

TEST(KesArtSheetButtons, ContrastBoxAndPlusIconStates)
{
    KesArtRecording box(100, 50);
    S::drawDialogContrastBox(*box.context, cg::Rect(10, 5, 80, 40));
    ASSERT_EQ(box.records.size(), 2u);
    kesExpectRect(box.records[0].bounds, 10, 5, 80, 40, "tint", exact);
    kesExpectColor(box.records[0].color, {0, 0, 0, 0.081}, "tint", 1e-12);
    // The line runs at 5 + 40 - 0.5 = 44.5, half a unit inside the top edge, so that a stroke one
    // unit wide fills row 44 without spilling over the frame. Its height is 0 because the bounds
    // are those of the path, without the line width.
    kesExpectRect(box.records[1].bounds, 10, 44.5, 80, 0, "separator along the top", exact);
    EXPECT_EQ(box.records[1].color, S::rowSeparator()->rgba());

    // The table spells out the precedence: `pressed` decides the background whatever the other
    // flags say, `over` matters only together with `inverted`, and the plus turns light as soon as
    // `pressed` or `inverted` is set. The colour members are references, so keep the braces:
    // aggregate initialisation extends the life of a temporary bound to them, which a constructor
    // would not do.
    struct Row {
        bool pressed, inverted, over;
        const KesArtColorPtr &background, &plus;
    } rows[] = {
        {true, false, false, S::timeLineColor(), S::tLLeftBkg()},    {true, true, true, S::timeLineColor(), S::tLLeftBkg()},
        {true, false, true, S::timeLineColor(), S::tLLeftBkg()},     {false, true, true, S::darkSelectionBlue(), S::tLLeftBkg()},
        {false, true, false, S::whiteClear(), S::tLLeftBkg()},       {false, false, true, S::whiteClear(), S::timeLineColor()},
        {false, false, false, S::whiteClear(), S::timeLineColor()},
    };
    for (const Row &row : rows) {
        KesArtRecording r(20, 20);
        S::drawPlusIconSmall(*r.context, row.pressed, row.inverted, row.over);
        const std::string name = std::to_string(row.pressed) + std::to_string(row.inverted) + std::to_string(row.over);
        ASSERT_EQ(r.records.size(), 3u) << name;
        EXPECT_EQ(r.records[0].color, row.background->rgba()) << name;
        kesExpectRect(r.records[0].bounds, 2, 2, 15, 15, name + " square", exact);
        EXPECT_EQ(r.records[1].color, row.plus->rgba()) << name;
        EXPECT_EQ(r.records[2].color, row.plus->rgba()) << name;
        // The square runs from 2 to 17, so its middle is 9.5. The bar stands at that x and reaches
        // from 5 to 14, which has the same middle vertically.
        kesExpectRect(r.records[1].bounds, 9.5, 5, 0, 9, name + " vertical bar", exact);
    }
}

TEST(KesArtSheetButtons, KnobDiscsAndTheRoundedBurn)
{
    // The second size separates the discs that keep fractions from the one that rounds. For 21.6
    // the shadowed disc is 19.6 wide and the gradient disc 17.6, but the burnt disc takes 19.6 to
    // 20. For 21 rounding changes nothing.
    struct Row {
        double size, burnt;
    } rows[] = {{21, 19}, {21.6, 20}};
    for (const Row &row : rows) {
        KesArtRecording r(30, 30);
        S::drawKnob(*r.context, cg::Rect(0, 0, row.size, row.size), true);
        const auto fills = r.of(K::Fill);
        ASSERT_EQ(fills.size(), 2u);
        kesExpectRect(fills[0].bounds, 1, 1, row.size - 2, row.size - 2, "shadowed disc", exact);
        EXPECT_EQ(fills[0].color, S::borderColorTop()->rgba());
        EXPECT_EQ(fills[0].shadowOffset, cg::Size(0, -1));
        EXPECT_EQ(fills[0].shadowBlur, 2.5);
        kesExpectColor(fills[0].shadowColor, {0, 0, 0, 0.1}, "knob shadow", 1e-12);
        const KesArtRecord *ramp = r.first(K::Gradient);
        ASSERT_TRUE(ramp);
        kesExpectRect(ramp->bounds, 2, 2, row.size - 4, row.size - 4, "gradient disc", exact);
        ASSERT_TRUE(ramp->gradient);
        // The comparison is by address, so a ramp with equal colours built separately would fail.
        // The record holds its own gradient object, yet both must lead to one shared ramp.
        EXPECT_EQ(ramp->gradient->drawingGradient().get(), S::inspectorButtonGradient()->drawingGradient().get());
        kesExpectRect(fills[1].bounds, 1, 1, row.burnt, row.burnt, "burnt disc", exact);
        EXPECT_EQ(fills[1].color, KesArtColor::lightGrayColor()->rgba());
        // `at(0)` throws when no layer was recorded, which the test framework reports as a
        // failure, while `[0]` would be undefined.
        EXPECT_EQ(r.of(K::BeginLayer).at(0).blendMode, cg::BlendMode::ColorBurn);
    }
    KesArtRecording rest(30, 30);
    S::drawKnob(*rest.context, cg::Rect(0, 0, 21, 21), false);
    EXPECT_EQ(rest.of(K::Fill).size(), 1u);
    EXPECT_TRUE(rest.of(K::BeginLayer).empty());
}

TEST(KesArtSheetButtons, ZoomGlyphsShareTheGlassAndDifferInTheSymbol)
{
    for (bool zoomIn : {true, false})
        for (bool highlighted : {false, true}) {
            KesArtRecording r(20, 20, 4);
            if (zoomIn) S::drawZoomIn(*r.context, highlighted);
            else S::drawZoomOut(*r.context, highlighted);
            const std::string name = std::string(zoomIn ? "in" : "out") + (highlighted ? " highlighted" : "");
            const KesArtRecord *glass = r.first(K::Gradient);
            ASSERT_TRUE(glass) << name;
            ASSERT_TRUE(glass->gradient) << name;
            EXPECT_EQ(glass->gradient->drawingGradient().get(), S::inspectorButtonStrokeGradient()->drawingGradient().get()) << name;
            EXPECT_EQ(glass->angle, 90) << name;
            // Control points never leave the outermost points.
            kesExpectRect(glass->bounds, 3, 3, 19.05 - 3, 18.68 - 3, name + " glass", 1e-9);
            const auto darken = r.of(K::Fill);
            ASSERT_EQ(darken.size(), highlighted ? 1u : 0u) << name;
            if (highlighted) {
                EXPECT_EQ(darken[0].color, KesArtColor::grayColor()->rgba()) << name;
                EXPECT_EQ(r.of(K::BeginLayer)[0].blendMode, cg::BlendMode::Multiply) << name;
            }
            // Takes design units and multiplies by the 4 pixels per unit given to the recording:
            // (9.5, 11.5) becomes pixel (38, 46). Probes on quarter units lose nothing in the cast
            // to int.
            const auto a = [&](double x, double y) { return r.at(int(x * 4), int(y * 4)).a; };
            // Comparing with `zoomIn` tests both directions at once: there must be ink above the
            // bar for the plus and none for the minus.
            EXPECT_EQ(a(9.5, 11.5) > 0.1, zoomIn) << name << ": the plus's upright";
            EXPECT_GT(a(8, 9.5), 0.1) << name << ": the bar both share";
            EXPECT_LT(a(9.5, 13.5), 0.01) << name << ": inside the lens";
            EXPECT_GT(a(9.5, 15.5), 0.1) << name << ": the ring";
            // The lens is centred on (9.5, 9.5) and its ring starts at 3, an outer radius of 6.5.
            // This probe is 5 along both axes, about 7.07 away, so ink here comes from the handle
            // and not from the ring.
            EXPECT_GT(a(14.5, 14.5), 0.1) << name << ": the handle leaving at 45°";
            EXPECT_GT(a(15.5, 9.5), 0.1) << name << ": the ring at 0°";
            EXPECT_LT(a(16.5, 9.5), 0.01) << name << ": outside the ring at 0°, below the handle";
        }
}

TEST(KesArtSheetButtons, DisclosureTriangleAndItsImage)
{
    // Turning the triangle swaps its sides, 7.5 by 9 against 9 by 7.5. `inverted` changes the
    // colour and leaves the shape alone.
    struct Row {
        bool inverted, down;
        cg::Rect bounds;
    } rows[] = {
        {false, false, cg::Rect(2, 3, 7.5, 9)},
        {true, false, cg::Rect(2, 3, 7.5, 9)},
        {true, true, cg::Rect(1, 3.5, 9, 7.5)},
        {false, true, cg::Rect(1, 3.5, 9, 7.5)},
    };
    for (const Row &row : rows) {
        KesArtRecording r(13, 13);
        S::drawDisclosure(*r.context, row.inverted, row.down);
        const std::string name = std::to_string(row.inverted) + std::to_string(row.down);
        ASSERT_EQ(r.records.size(), 1u) << name;
        kesExpectRect(r.records[0].baseBounds, row.bounds, name, 1e-9);
        EXPECT_EQ(r.records[0].color, (row.inverted ? S::tLLeftBkg() : S::timeLineColor())->rgba()) << name;
    }
    // Pointing down, the base along y 11 from x 1 to 10.
    const KesArtImagePtr image = S::imageOfDisclosure(true, true);
    // Two calls with the same flags must return distinct objects, so a caller that alters its
    // image does not touch another's.
    EXPECT_NE(image.get(), S::imageOfDisclosure(true, true).get());
    EXPECT_EQ(image->size(), cg::Size(13, 13));
    KesArtRecording drawn(13, 13);
    image->drawInRect(*drawn.context, cg::Rect(0, 0, 13, 13));
    // The slanted sides cut through the pixels at both ends of the base, so these are partly
    // covered and the limit is 0.4 instead of full alpha.
    EXPECT_GT(drawn.at(1, 10).a, 0.4);
    EXPECT_GT(drawn.at(9, 10).a, 0.4);
    EXPECT_LT(drawn.at(1, 4).a, 0.01);
    EXPECT_GT(drawn.at(5, 4).a, 0.4);
    EXPECT_LT(drawn.at(5, 11).a, 0.01);
}

TEST(KesArtSheetButtons, FramesThatAreNotNumbersDrawNothing)
{
    const cg::Rect bad(std::nan(""), 0, 20, 20);
    KesArtRecording r(40, 40);
    S::drawPaletteSwatch(*r.context, bad, KesArtSheetResizingBehaviorAspectFit, KesArtColor::black(), true, true);
    S::drawSystemColoredButton(*r.context, bad, KesArtSheetResizingBehaviorAspectFit, QStringLiteral("x"), true, cg::Rect(0, 0, 115, 25));
    // The same button is tried twice because the bad number can arrive by two ways: as the target
    // of the resizable form above, and here as the frame it is laid out from. Flags and titles are
    // set so that the optional parts would show as well.
    S::drawSystemColoredButton(*r.context, QStringLiteral("x"), true, bad);
    S::drawDialogContrastBox(*r.context, bad);
    S::drawKnob(*r.context, bad, true);
    EXPECT_TRUE(r.records.empty());
    EXPECT_TRUE(r.isBlank());
}
