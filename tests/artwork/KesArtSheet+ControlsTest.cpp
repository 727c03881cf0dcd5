/*
 * These tests cover the inspector controls: check box, chain, buttons, knob, pop-up bezel, cancel
 * button, text fields and the checker strip. They draw into a KesArtRecording and mostly check the
 * recorded shapes, using finished pixels where layers blend or corners are rounded. Frames are
 * often taller, wider or more fractional than the design, because the question is which edge a
 * control clings to and which measures it rounds. The last test compares the short form of a
 * drawing with its resizable form and checks that the context is left as it was found.
 */
#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The control frames are sums of their inputs: rectangles may differ by rounding only.
constexpr double exact = 1e-9;

} // namespace

TEST(KesArtSheetControls, CheckBoxStatesProbedInTheInnerSquareAndOnTheMark)
{
    const cg::RGBA top = KesArtSheet::inspButtonGradientTop()->rgba(), bottom = KesArtSheet::inspButtonGradientBot()->rgba();
    // The inner square is compared with the mean of the ramp's two ends at a low and a high probe
    // alike. That works while the two palette reds stay close together; moving them apart would
    // break the tolerance of 0.03 without any change in the drawing.
    const double gradient = (top.r + bottom.r) / 2, stroke = KesArtSheet::tileStroke()->red(), grey = 0.816;
    // Without `pressed` there is no mark, so both probes see the ramp. The highlight multiplies
    // the inner square by 0.816, but the mark gets its own darkening: white under black at 0.4
    // leaves 1 - 0.4 = 0.6.
    struct Row {
        bool pressed, highlighted;
        double inner, mark; // red of a probe in the inner square and on the mark's corner
    } rows[] = {
        {false, false, gradient, gradient},
        {true, false, stroke, 1},
        {false, true, gradient * grey, gradient * grey},
        {true, true, stroke * grey, 0.6}, // the black mark at alpha 0.4 over the white one
    };
    for (const Row &row : rows) {
        KesArtRecording r(20, 20);
        KesArtSheet::drawCheckbox(*r.context, row.pressed, row.highlighted);
        const std::string name = std::to_string(row.pressed) + std::to_string(row.highlighted);
        EXPECT_NEAR(r.bitmap->pixelAt(4, 5).r, row.inner, 0.03) << name;
        EXPECT_NEAR(r.bitmap->pixelAt(12, 13).r, row.inner, 0.03) << name;
        EXPECT_NEAR(r.bitmap->pixelAt(7, 12).r, row.mark, 0.03) << name;
        EXPECT_NEAR(r.bitmap->pixelAt(2, 9).r, KesArtSheet::inspectorControlStroke()->red(), 0.03) << name; // the rim
        // Column 1 is just outside the rim in column 2, so this pair of probes fixes the left edge
        // to the pixel.
        EXPECT_NEAR(r.bitmap->pixelAt(1, 9).a, 0, 0.01) << name;
        // The mark is the only thing stroked: none unpressed, one when pressed, and a second one
        // over it when highlighted too.
        EXPECT_EQ(r.of(KesArtRecord::Kind::Stroke).size(), std::size_t(row.pressed ? (row.highlighted ? 2 : 1) : 0)) << name;
    }
}

TEST(KesArtSheetControls, ChainButtonAndEventButtonGeometry)
{
    KesArtRecording chain(200, 60);
    KesArtSheet::drawChain(*chain.context, true, true);
    const auto strokes = chain.of(KesArtRecord::Kind::Stroke);
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_EQ(strokes[0].color, KesArtSheet::inspectorBlue()->rgba());
    kesExpectRect(strokes[1].bounds, 3.5, 4, 0, 6, "link", exact);
    EXPECT_EQ(strokes[2].color, KesArtColor::lightGrayColor()->rgba());
    // The grey stroke lies in the multiply layer, one level down, so it darkens the link already
    // painted instead of replacing its colour.
    EXPECT_EQ(strokes[2].layerDepth, 1);
    EXPECT_EQ(chain.of(KesArtRecord::Kind::BeginLayer).front().blendMode, cg::BlendMode::Multiply);
    EXPECT_NEAR(chain.of(KesArtRecord::Kind::BeginLayer).front().alpha, 0.5, 1e-12);
    KesArtRecording plainChain(200, 60);
    KesArtSheet::drawChain(*plainChain.context, false, false);
    EXPECT_EQ(plainChain.of(KesArtRecord::Kind::Stroke).front().color, KesArtSheet::inspectorControlText()->rgba());

    // A button frame taller than 20 draws at its top; a nil title draws no text.
    KesArtRecording button(200, 60);
    KesArtSheet::drawButton(*button.context, cg::Rect(10, 5, 80, 30), std::nullopt, true);
    // The frame ends at 5 + 30 = 35 and the button is 20 high, so it starts at 35 - 20 = 15.
    kesExpectRect(button.of(KesArtRecord::Kind::Fill).front().bounds, 10, 15, 80, 20, "button", exact);
    EXPECT_TRUE(button.of(KesArtRecord::Kind::Text).empty());
    // The record's copy of the gradient shares the palette gradient's ramp.
    const std::optional<KesArtGradient> stroke = button.of(KesArtRecord::Kind::Gradient).back().gradient;
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->drawingGradient().get(), KesArtSheet::inspectorButtonStrokeGradient()->drawingGradient().get());
    KesArtRecording titled(200, 60);
    KesArtSheet::drawButton(*titled.context, cg::Rect(10, 5, 80, 20), QStringLiteral("OK"), false);
    ASSERT_EQ(titled.of(KesArtRecord::Kind::Text).size(), 1u);
    // The title box is the button moved in by 6 at the sides and 1 at the top and bottom: 10 + 6,
    // 5 + 1, 80 - 12 and 20 - 2.
    kesExpectRect(titled.of(KesArtRecord::Kind::Text).front().bounds, 16, 6, 68, 18, "title box", exact);
    EXPECT_EQ(titled.of(KesArtRecord::Kind::Gradient).size(), 1u); // the multiply layer holds nothing
    KesArtRecording filter(200, 60);
    KesArtSheet::drawFilterField(*filter.context, cg::Rect(0, 0, 100, 40));
    // Unlike the button, the filter field stays at the bottom of a frame that is too tall: 20 of
    // the 40 units are used, starting at 0.5. The sides lose 1.5 each, which leaves 97.
    kesExpectRect(filter.of(KesArtRecord::Kind::Fill).front().bounds, 1.5, 0.5, 97, 20, "filter field", exact);

    // The event button at its design width: tag x + 1 to x + 67, point to x + 71, label box from x + 71.
    KesArtRecording event(200, 60);
    const double x = 20;
    KesArtSheet::drawEventButton(*event.context, cg::Rect(x, 10, 140, 20), QStringLiteral("Tap"), QStringLiteral("Scene"), false);
    const auto fills = event.of(KesArtRecord::Kind::Fill);
    ASSERT_EQ(fills.size(), 3u);
    kesExpectRect(fills[1].bounds, x + 1, 11, 66, 18, "tag", exact);
    kesExpectRect(fills[2].bounds, x + 67, 11, 4, 18, "point", exact);
    const auto texts = event.of(KesArtRecord::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // The label box starts at 20 + 76 = 96 and is 58 wide, so it ends at 154. That is 5 for the
    // inset and 1 for the rim short of the frame's right edge at 160.
    kesExpectRect(texts[0].bounds, x + 71 + 5, 11, 140 - 1 - 71 - 10, 18, "label box, inset by 5", exact);
    // The tag's text is recorded second. Its 56 units are the tag's 66 less the two insets,
    // leaving out the point.
    kesExpectRect(texts[1].bounds, x + 1 + 5, 11, 71 - 5 - 10, 18, "tag text box, inset by 5", exact);
    EXPECT_EQ(texts[0].text->runs()[0].color, KesArtSheet::staticTextColor()->rgba());
    // No number, no drawing.
    KesArtRecording bad(200, 60);
    KesArtSheet::drawEventButton(*bad.context, cg::Rect(std::nan(""), 0, 140, 20), std::nullopt, std::nullopt, true);
    KesArtSheet::drawButton(*bad.context, cg::Rect(0, 0, INFINITY, 20), std::nullopt, true);
    EXPECT_TRUE(bad.records.empty());
}

TEST(KesArtSheetControls, KnobBezelAndCancelButtonScaleTheirShadows)
{
    KesArtRecording knob(200, 60);
    KesArtSheet::drawSliderKnob(*knob.context, cg::Rect(0, 0, 20.4, 20), true);
    const auto fills = knob.of(KesArtRecord::Kind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    // 20.4 less 3 on both sides is 14.4, which rounds to 14. The fractional width is there to show
    // that the highlight does not keep the fraction.
    kesExpectRect(fills[1].bounds, 3, 3, 14, 14, "highlight, rounded", exact);
    EXPECT_TRUE(fills[1].shadowed);
    EXPECT_EQ(fills[1].shadowOffset, cg::Size(0, -1));
    EXPECT_EQ(fills[1].shadowBlur, 2.5);

    KesArtRecording bezel(200, 60);
    KesArtSheet::drawPopUpBezel(*bezel.context, cg::Rect(0, 0, 60, 20), true);
    EXPECT_NEAR(bezel.of(KesArtRecord::Kind::Fill).front().alpha, 0.7, 1e-12);
    const auto ramps = bezel.of(KesArtRecord::Kind::Gradient);
    ASSERT_EQ(ramps.size(), 2u);
    EXPECT_EQ(ramps[0].angle, -90);
    // The second ramp is the highlight. It multiplies the bezel beneath, so the first ramp's
    // shading remains visible through it.
    EXPECT_EQ(ramps[1].blendMode, cg::BlendMode::Multiply);

    // Into 24 × 24 with behaviour 0 everything doubles, shadows included.
    KesArtRecording cancel(30, 30);
    KesArtSheet::drawCancelButton(*cancel.context, cg::Rect(0, 0, 24, 24), 0, false, false);
    const auto cancelFills = cancel.of(KesArtRecord::Kind::Fill);
    ASSERT_FALSE(cancelFills.empty());
    kesExpectRect(cancelFills[0].baseBounds, 2, 2, 20, 20, "ring", exact);
    // Shadow offsets and blurs are not changed by the context's scaling as the paths are, so the
    // drawing has to scale them itself. The cross's blur of 4 likewise stands for 2 in the 12-unit
    // design.
    EXPECT_EQ(cancelFills[0].shadowOffset, cg::Size(0, -2));
    EXPECT_EQ(cancelFills[0].shadowBlur, 2);
    const auto crosses = cancel.of(KesArtRecord::Kind::Stroke);
    ASSERT_EQ(crosses.size(), 1u);
    EXPECT_EQ(crosses[0].shadowBlur, 4);
    EXPECT_EQ(crosses[0].color, KesArtColor::grayColor()->rgba());
    KesArtRecording hovered(12, 12);
    KesArtSheet::drawCancelButton(*hovered.context, true, true);
    EXPECT_EQ(hovered.of(KesArtRecord::Kind::Stroke).size(), 2u);
    EXPECT_NEAR(hovered.of(KesArtRecord::Kind::Fill).back().alpha, 0.2, 1e-12);
}

TEST(KesArtSheetControls, FieldHeightsRoundAndTextBoxesStayAtTheUnroundedTop)
{
    // The outer height is the frame's height rounded, 20.4 giving 20. The inner one is not simply
    // 2 less: for 39 it is 36, running from 6 to 42 inside 5 to 44, which leaves 1 below and 2
    // above.
    struct Row {
        double h, outer, inner;
    } rows[] = {{20, 20, 18}, {39, 39, 36}, {20.4, 20, 18}};
    for (const Row &row : rows) {
        KesArtRecording r(200, 60);
        KesArtSheet::drawTextFieldInsp(*r.context, cg::Rect(10, 5, 120, row.h), QStringLiteral("W"), QStringLiteral("px"), true);
        const auto fills = r.of(KesArtRecord::Kind::Fill);
        ASSERT_EQ(fills.size(), 2u);
        kesExpectRect(fills[0].bounds, 10, 5, 120, row.outer, "outer", exact);
        kesExpectRect(fills[1].bounds, 11, 6, 118, row.inner, "inner", exact);
        const auto texts = r.of(KesArtRecord::Kind::Text);
        ASSERT_EQ(texts.size(), 2u);
        // For a height of 20.4 the top is 25.4, so the text starts at 6.4 although the field
        // itself ends at 25. Using the rounded height here would move the text by 0.4.
        const double top = 5 + row.h;
        // For the width of 120 this is 102.86, rounded to 103, less 8 for the insets: 95. The
        // suffix box on the next line ends at 126, 4 short of the field's right edge.
        kesExpectRect(texts[0].bounds, 14, top - 19, std::floor(0.85714 * 120 + 0.5) - 8, 19, "prefix", exact);
        kesExpectRect(texts[1].bounds, 10, top - 19, 116, 19, "suffix", exact);
        EXPECT_EQ(texts[1].text->paragraphStyle().alignment, ct::TextAlignment::Right);
        EXPECT_EQ(texts[0].text->runs()[0].color, KesArtSheet::tileStroke()->rgba());
    }
    // The border of the 20-high field is one unit on every side.
    KesArtRecording pixels(200, 60);
    KesArtSheet::drawTextFieldInsp(*pixels.context, cg::Rect(10, 5, 120, 20), std::nullopt, std::nullopt, false);
    const double strokeRed = KesArtSheet::inspectorControlStroke()->red(), inside = KesArtSheet::inspectorControlBackground()->red();
    // The field covers rows 5 to 24. Rows 5 and 24 must show the border and rows 6 and 23 the
    // inside, so a border of two units or of none would both fail.
    EXPECT_NEAR(pixels.bitmap->pixelAt(60, 5).r, strokeRed, 0.01);
    EXPECT_NEAR(pixels.bitmap->pixelAt(60, 24).r, strokeRed, 0.01);
    EXPECT_NEAR(pixels.bitmap->pixelAt(60, 6).r, inside, 0.01);
    EXPECT_NEAR(pixels.bitmap->pixelAt(60, 23).r, inside, 0.01);
    EXPECT_TRUE(pixels.of(KesArtRecord::Kind::Text).empty());
    // Without prefixVisible only the suffix is written.
    KesArtRecording hidden(200, 60);
    KesArtSheet::drawTextFieldInsp(*hidden.context, cg::Rect(0, 0, 120, 20), QStringLiteral("W"), QStringLiteral("px"), false);
    ASSERT_EQ(hidden.of(KesArtRecord::Kind::Text).size(), 1u);
    EXPECT_EQ(hidden.of(KesArtRecord::Kind::Text)[0].text->string(), QStringLiteral("px"));
}

TEST(KesArtSheetControls, ShortFieldsAndTheSliderChecker)
{
    struct Row {
        int kind; // 0 left, 1 right, 2 both, 3 square
        bool highlighted;
    } rows[] = {{0, false}, {1, true}, {2, false}, {3, true}};
    for (const Row &row : rows) {
        KesArtRecording r(200, 60);
        const cg::Rect frame(10, 5, 135, 20);
        switch (row.kind) {
        case 0: KesArtSheet::drawTextfieldShortL(*r.context, frame, row.highlighted); break;
        case 1: KesArtSheet::drawTextfieldShortR(*r.context, frame, row.highlighted); break;
        case 2: KesArtSheet::drawTextfieldShortBoth(*r.context, frame, QStringLiteral("X"), QStringLiteral("px"), row.highlighted); break;
        default: KesArtSheet::drawTextfieldShort(*r.context, frame, QStringLiteral("X"), QStringLiteral("px"), row.highlighted); break;
        }
        const auto fills = r.of(KesArtRecord::Kind::Fill);
        ASSERT_EQ(fills.size(), 2u) << row.kind;
        kesExpectRect(fills[0].bounds, 10, 5, 135, 20, "outer", exact);
        kesExpectRect(fills[1].bounds, 11, 6, 133, 18, "inner", exact);
        EXPECT_EQ(fills[1].color, (row.highlighted ? KesArtSheet::inspectorControlBackgroundHighlighted() : KesArtSheet::inspectorControlBackgroundDarker())->rgba());
        const auto texts = r.of(KesArtRecord::Kind::Text);
        // The one-sided fields take no texts, so the text boxes are looked at for the last two
        // kinds alone.
        if (row.kind >= 2) {
            ASSERT_EQ(texts.size(), 2u);
            kesExpectRect(texts[0].bounds, row.kind == 2 ? 15 : 16, 6, 60, 18, "prefix: 68 wide, inset by 4", exact);
            // The suffix box starts 64 after the prefix box for both kinds, 79 - 15 and 80 - 16.
            // The field rounded on both sides has its texts one unit further left than the square
            // one.
            kesExpectRect(texts[1].bounds, row.kind == 2 ? 79 : 80, 6, 60, 18, "suffix", exact);
        }
    }
    // Rounded on the left only: the lower-left corner pixel is empty, the lower-right one filled.
    KesArtRecording left(160, 30);
    KesArtSheet::drawTextfieldShortL(*left.context, cg::Rect(10, 5, 135, 20), false);
    // The corner's curve may still cover part of its pixel, hence the wide tolerance of 0.3.
    // Column 144 is the last one of the field, 10 + 135 - 1.
    EXPECT_NEAR(left.bitmap->pixelAt(10, 5).a, 0, 0.3);
    EXPECT_NEAR(left.bitmap->pixelAt(144, 5).a, 1, 0.01);
    KesArtRecording right(160, 30);
    KesArtSheet::drawTextfieldShortR(*right.context, cg::Rect(10, 5, 135, 20), false);
    EXPECT_NEAR(right.bitmap->pixelAt(10, 5).a, 1, 0.01);
    EXPECT_NEAR(right.bitmap->pixelAt(144, 5).a, 0, 0.3);

    // The checker is 150 × 10 from the frame's top-left corner, whatever the frame's width.
    KesArtRecording checker(200, 40);
    KesArtSheet::drawSliderChecker(*checker.context, cg::Rect(10, 5, 40, 30), KesArtColor::colorWithRGBA(1, 0, 0, 1));
    const auto strokes = checker.of(KesArtRecord::Kind::Stroke);
    ASSERT_EQ(strokes.size(), 1u);
    // The frame's top is 5 + 30 = 35, so the strip takes 25 to 35 and reaches 160, well beyond the
    // frame's right edge at 50. The stroked rectangle is half a unit inside it, 149 by 9, which
    // keeps a line one unit wide within the strip.
    kesExpectRect(strokes[0].bounds, 10.5, 25.5, 149, 9, "strip", exact);
    const auto ramps = checker.of(KesArtRecord::Kind::Gradient);
    ASSERT_EQ(ramps.size(), 1u);
    EXPECT_EQ(ramps[0].angle, 180);
    // The colour at the right end, fading to transparent at the left, over white squares at half opacity.
    const cg::RGBA rightEnd = checker.bitmap->pixelAt(155, 31), leftEnd = checker.bitmap->pixelAt(13, 31); // column 38 from the right: its square in the upper row
    EXPECT_NEAR(rightEnd.r, 1, 0.02);
    EXPECT_LT(rightEnd.g, 0.1);
    // Green stays near 1 while alpha is about 0.5, so `pixelAt` gives the colour without its alpha
    // multiplied in. A multiplied value would be near 0.5 here and fail.
    EXPECT_GT(leftEnd.g, 0.9); // a white square shows through
    EXPECT_NEAR(leftEnd.a, 0.5, 0.1);
}

TEST(KesArtSheetControls, TheShortFormPaintsAsTheResizableFormInTheDesignRectangle)
{
    for (bool flag : {false, true}) {
        KesArtRecording shortForm(12, 12), resizable(12, 12);
        // The transform is kept so that the drawing can be shown to restore it. Together with the
        // alpha and blend mode checked below, a setting left behind would change whatever is
        // painted next into the same context.
        const cg::AffineTransform before = shortForm.bitmap->getCTM();
        KesArtSheet::drawCancelButton(*shortForm.context, flag, flag);
        KesArtSheet::drawCancelButton(*resizable.context, cg::Rect(0, 0, 12, 12), 0, flag, flag);
        EXPECT_EQ(shortForm.bitmap->bitmapData(), resizable.bitmap->bitmapData());
        EXPECT_TRUE(shortForm.bitmap->getCTM() == before);
        EXPECT_EQ(shortForm.bitmap->alpha(), 1);
        EXPECT_EQ(shortForm.bitmap->blendMode(), cg::BlendMode::Normal);
    }
    // Twice the design with behaviour 3 stays at design size, centred.
    KesArtRecording centred(24, 24);
    KesArtSheet::drawCancelButton(*centred.context, cg::Rect(0, 0, 24, 24), 3, false, false);
    const auto fills = centred.of(KesArtRecord::Kind::Fill);
    ASSERT_FALSE(fills.empty());
    // At design size the spare room is (24 - 12) / 2 = 6 on both sides, and the ring starts 1
    // inside the design, which gives 7 and a width of 10.
    kesExpectRect(fills[0].baseBounds, 7, 7, 10, 10, "ring at design size", exact);
}
