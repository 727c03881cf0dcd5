/*
 * These tests cover the larger chrome: the HUD close button, the settings cog, the canvas
 * thumbnail, the player's toolbar button and the stepper. They draw into a KesArtRecording and
 * compare the recorded fills, texts and gradients with tables of states, adding pixel probes where
 * overlap or a hole decides the result. Some drawings are repeated at twice the design size to
 * show which measures scale, and the images are checked for being made anew on every call. The
 * state tables build a name from the flags so that a failing row can be told from its neighbours.
 */
#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using K = KesArtRecord::Kind;
using S = KesArtSheet;
constexpr double exact = 1e-9;

// The cast drops the fraction and so picks the pixel that contains the point. It suits recordings
// made at one pixel per unit and coordinates that are not negative.
double alphaAt(const KesArtRecording &r, double x, double y) { return r.at(int(x), int(y)).a; }

} // namespace

TEST(KesArtSheetChrome, CloseButtonDiscByStateCrossFilledAndImageAsTheShortForm)
{
    // The last two rows have the same grey: once the button is pressed, the pointer being over it
    // makes no difference.
    struct Row {
        bool pressed, over;
        double grey; // the disc: black blended this far towards white
    } rows[] = {{false, false, 0}, {false, true, 0.3}, {true, false, 0.6}, {true, true, 0.6}};
    for (const Row &row : rows) {
        KesArtRecording r(18, 18);
        S::drawHudClose(*r.context, row.pressed, row.over);
        const auto fills = r.of(K::Fill);
        ASSERT_EQ(fills.size(), 2u);
        kesExpectColor(fills[0].color, {row.grey, row.grey, row.grey, 1}, "disc", 1e-12);
        // The disc is centred on (9, 9) with radius 6. Pixel (8, 8) touches that centre and so
        // shows the crossing, while (5, 9) lies left of it between the arms and shows the disc.
        kesExpectRect(fills[0].bounds, 3, 3, 12, 12, "disc", exact);
        EXPECT_EQ(fills[1].color, (cg::RGBA{1, 1, 1, 1}));
        // The bars cross in the middle and the crossing stays white under the non-zero rule.
        kesExpectColor(r.at(8, 8), {1, 1, 1, 1}, "crossing", 0.05);
        kesExpectColor(r.at(5, 9), {row.grey, row.grey, row.grey, 1}, "disc beside the cross", 0.02);
    }
    // The image renders exactly what the short form paints at the origin.
    KesArtRecording shortForm(18, 18, 2);
    S::drawHudClose(*shortForm.context, true, false);
    const KesArtImagePtr image = S::imageOfHudClose(true, false);
    EXPECT_NE(image.get(), S::imageOfHudClose(true, false).get());
    EXPECT_EQ(image->size(), cg::Size(18, 18));
    EXPECT_FALSE(image->isFlipped());
    // The images are compared pixel for pixel, so the scale asked for here must match the 2 pixels
    // per unit of the recording. Otherwise the sizes alone would differ.
    EXPECT_EQ(image->bitmapForScale(2)->qImage(), shortForm.bitmap->createImage()->qImage());
}

TEST(KesArtSheetChrome, SettingsCogScalesWithItsHoleAndTakesTheStrokeColourAsFill)
{
    // Into 50 × 50 with aspect fit: twice the design, the hole of radius 5 about (25, 25).
    KesArtRecording r(50, 50);
    const KesArtColorPtr ink = KesArtColor::colorWithRGBA(0.2, 0.4, 0.6, 1);
    S::drawSettingsButton(*r.context, cg::Rect(0, 0, 50, 50), KesArtSheetResizingBehaviorAspectFit, ink);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].kind, K::Fill);
    EXPECT_EQ(r.records[0].color, ink->rgba());
    // Scaled by 50 / 25 = 2, the wheel is centred on (25, 25), and tips at radius 13 give 25 - 13
    // = 12 and a width of 26.
    kesExpectRect(r.records[0].baseBounds, 12, 12, 26, 26, "tips at radius 13", 1e-6);
    const auto pixel = [&](double x, double y) { return r.at(int(x), int(y)).a; };
    EXPECT_LT(pixel(25, 25), 0.01) << "the hole";
    EXPECT_LT(pixel(25 + 3, 25), 0.01) << "radius 3 to 4, inside the hole";
    EXPECT_GT(pixel(25 + 5, 25), 0.99) << "radius 5 to 6, the ring round the hole";
    // 25 + 12.2 falls in pixel 37, which covers radius 12 to 13. That is the outermost pixel a
    // tooth can fill, so a slightly shorter tooth would already fail.
    EXPECT_GT(pixel(25 + 12.2, 25), 0.99) << "a tooth at 0°";
    // The hole is the contour after the wheel's: a circle of radius 2.5 in the design.
    const auto &elements = r.records[0].elements;
    const auto close = std::find_if(elements.begin(), elements.end(),
                                    [](const cg::PathElement &e) { return e.type == cg::PathElementType::CloseSubpath; });
    // The search must have found a closing element, because the loop below starts one past it.
    // Stepping beyond `end()` would be undefined.
    ASSERT_NE(close, elements.end());
    // The hole is copied into a path of its own because the bounds of the whole path are those of
    // the wheel. The elements are in design units even though the drawing was doubled, hence 12.5
    // - 2.5 = 10 and a width of 5.
    cg::MutablePath hole;
    for (auto e = close + 1; e != elements.end(); ++e)
        if (e->type == cg::PathElementType::AddCurveToPoint) hole.curveTo(e->points[0], e->points[1], e->points[2]);
        else if (e->type == cg::PathElementType::MoveToPoint) hole.moveTo(e->points[0]);
    kesExpectRect(hole.copy()->pathBoundingBox(), 10, 10, 5, 5, "hole", 1e-9);
    // 0.924 and 0.383 are the cosine and sine of 22.5°. At radius 11.5 the probe lands in pixel
    // (35, 29), which is inside the radius of the tips and yet has to be empty.
    EXPECT_LT(pixel(25 + 11.5 * 0.924, 25 + 11.5 * 0.383), 0.01) << "between the teeth at 22.5°";
    // Only the fill: a missing colour paints with the one in force.
    KesArtRecording none(25, 25);
    // White is set beforehand so that the record can tell the two cases apart: it shows white if
    // the missing colour leaves the context's fill alone.
    none.context->setFill(KesArtColor::white());
    S::drawSettingsButton(*none.context, nullptr);
    EXPECT_EQ(none.records[0].color, (cg::RGBA{1, 1, 1, 1}));
    const KesArtImagePtr image = S::imageOfSettingsButton(KesArtColor::black());
    EXPECT_EQ(image->size(), cg::Size(25, 25));
    EXPECT_NE(image.get(), S::imageOfSettingsButton(KesArtColor::black()).get());
}

TEST(KesArtSheetChrome, CanvasThumbnailBandAndLabel)
{
    const KesArtColorPtr blue = S::inspectorBlue(), text = S::inspectorControlText();
    // `texts` gives the writings in paint order, so its length is also the number of text records
    // expected. Without the highlight the label is written twice, the blue one last.
    struct Row {
        bool highlighted;
        std::optional<QString> label;
        std::vector<cg::RGBA> texts; // the label's colours in order
    } rows[] = {
        {true, QStringLiteral("Home"), {blue->rgba()}},
        {false, QStringLiteral("Home"), {text->rgba(), blue->rgba()}},
        {true, std::nullopt, {}},
        {false, std::nullopt, {}},
    };
    for (const Row &row : rows) {
        KesArtRecording r(277, 390);
        S::drawCanvasView(*r.context, row.highlighted, row.label);
        const std::string name = std::to_string(row.highlighted) + (row.label ? "label" : "none");
        const auto fills = r.of(K::Fill);
        ASSERT_EQ(fills.size(), 2u) << name;
        kesExpectRect(fills[0].bounds, 38, 38, 202, 320, name + " page", exact);
        EXPECT_TRUE(fills[0].shadowed) << name;
        EXPECT_EQ(fills[0].shadowBlur, 13) << name;
        kesExpectColor(fills[0].shadowColor, {0.607, 0.707, 0.826, 0.58}, name + " glow", 1e-12);
        // The band sits directly on the page: 38 + 320 = 358, with the same left edge and width.
        kesExpectRect(fills[1].bounds, 38, 358, 202, 22, name + " band", exact);
        kesExpectColor(fills[1].color, row.highlighted ? cg::RGBA{0.194, 0.31, 0.356, 1} : S::workspaceTColor()->withAlpha(0.8)->rgba(),
                       name + " band", 1e-12);
        const auto texts = r.of(K::Text);
        ASSERT_EQ(texts.size(), row.texts.size()) << name;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(*texts[i].text->runs()[0].color, row.texts[i]) << name;
            kesExpectRect(texts[i].bounds, 38, 358, 202, 22, name + " label box", exact);
        }
        if (!row.highlighted && row.label) {
            // The plain band lies between the two writings.
            EXPECT_EQ(r.records.back().kind, K::Text);
            // Counting back from the end gives writing, band, writing. If the band were painted
            // after both, it would cover the blue label.
            EXPECT_EQ(r.records[r.records.size() - 2].kind, K::Fill);
        }
    }
    // Scaled by 2, the glow's blur doubles.
    KesArtRecording twice(554, 780);
    // 554 / 277 and 780 / 390 are both 2, so even the stretching behaviour scales evenly and the
    // blur goes from 13 to 26. With unequal factors the expected blur would not be obvious.
    S::drawCanvasView(*twice.context, cg::Rect(0, 0, 554, 780), KesArtSheetResizingBehaviorStretch, false, std::nullopt);
    EXPECT_EQ(twice.of(K::Fill)[0].shadowBlur, 26);
}

TEST(KesArtSheetChrome, PlayerToolbarButtonDarkensItsLowest24PointsAndHangsItsTitle)
{
    // Two heights separate the fixed measures from those that follow the frame. The darkening
    // stays 24 high for both, while the title box grows from 22 to 37.
    for (double h : {25.0, 40.0}) {
        KesArtRecording r(120, 60);
        const double x = 10, y = 5;
        S::drawSimulatorToolbarButton(*r.context, cg::Rect(x, y, 80, h), KesArtColor::black(), KesArtColor::white(), true,
                                      QStringLiteral("Play"));
        const auto fills = r.of(K::Fill);
        ASSERT_EQ(fills.size(), 2u);
        kesExpectRect(fills[0].bounds, x, y, 80, h, "button", exact);
        EXPECT_EQ(fills[0].color, (cg::RGBA{1, 1, 1, 1}));
        kesExpectRect(fills[1].bounds, x, y, 80, 24, "darkening", exact);
        EXPECT_EQ(fills[1].color, (cg::RGBA{0, 0, 0, 1}));
        // The opacity is a setting of the context and is recorded apart from the colour, whose own
        // alpha is still 1 on the line above.
        EXPECT_NEAR(fills[1].alpha, 0.2, 1e-12);
        const auto texts = r.of(K::Text);
        ASSERT_EQ(texts.size(), 1u);
        // The title keeps 12 clear at both sides, 80 - 24 = 56, and its box starts 1 below the
        // button. For the height of 25 it runs from 4 to 26, ending 4 under the button's top.
        kesExpectRect(texts[0].textRect, x + 12, y - 1, 56, h - 3, "title box", exact);
        EXPECT_NEAR(texts[0].alpha, 0.9, 1e-12);
        EXPECT_EQ(texts[0].text->paragraphStyle().alignment, ct::TextAlignment::Center);
        EXPECT_EQ(texts[0].text->runs()[0].font->size(), ct::SystemFontSize());
        EXPECT_NEAR(alphaAt(r, x + 40, y + h - 2), 1, 0.01) << "no darkening above 24 points";
    }
    KesArtRecording plain(120, 60);
    S::drawSimulatorToolbarButton(*plain.context, cg::Rect(0, 0, 80, 25), KesArtColor::black(),
                                  KesArtColor::white(), false, std::nullopt);
    EXPECT_EQ(plain.of(K::Fill).size(), 1u);
    EXPECT_TRUE(plain.of(K::Text).empty());
}

TEST(KesArtSheetChrome, StepperHalvesByHighlight)
{
    const cg::RGBA blue = S::inspectorBlue()->rgba(), text = S::inspectorControlText()->rgba();
    struct Row {
        bool top, bottom;
    } rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Row &row : rows) {
        KesArtRecording r(40, 40);
        // The frame is 28 high, but the art takes only the 18 units from `maxY - 19` to `maxY -
        // 1`, here 11 to 29. The expectations are written from the top edge because the stepper
        // hangs from it.
        const double x = 5, maxY = 30;
        S::drawStepper(*r.context, cg::Rect(x, 2, 11, maxY - 2), row.top, row.bottom);
        const std::string name = std::to_string(row.top) + std::to_string(row.bottom);
        const auto fills = r.of(K::Fill);
        // The highlight squares are picked out by their blend mode, since their number changes
        // with the state and they come between the edge and the arrows.
        std::vector<KesArtRecord> squares;
        for (const KesArtRecord &f : fills)
            if (f.blendMode == cg::BlendMode::Multiply) squares.push_back(f);
        ASSERT_EQ(squares.size(), std::size_t(row.top) + std::size_t(row.bottom)) << name;
        for (const KesArtRecord &square : squares) {
            EXPECT_NEAR(square.alpha, 0.6, 1e-12) << name;
            EXPECT_EQ(square.color, KesArtColor::grayColor()->rgba()) << name;
            // The lower square is painted first when both exist, so it is the front one whenever
            // `bottom` is set, at 30 - 19 = 11. A square for `top` lies at 30 - 10 = 20. The
            // address comparison relies on the loop taking its elements by reference.
            EXPECT_NEAR(square.bounds.minY(), row.bottom && &square == &squares.front() ? maxY - 19 : maxY - 10, exact) << name;
        }
        ASSERT_GE(fills.size(), 3u);
        kesExpectRect(fills[0].bounds, x + 10, maxY - 19, 1, 18, name + " edge", exact);
        // The arrows are the last two fills, so they are indexed from the end. From the front
        // their position would shift by the number of squares.
        kesExpectRect(fills[fills.size() - 2].bounds, x + 3, maxY - 17, 5, 4, name + " down arrow", exact);
        EXPECT_EQ(fills[fills.size() - 2].color, row.bottom ? blue : text) << name;
        kesExpectRect(fills.back().bounds, x + 3, maxY - 7, 5, 4, name + " up arrow", exact);
        EXPECT_EQ(fills.back().color, row.top ? blue : text) << name;
        const auto ramp = r.first(K::Gradient);
        ASSERT_TRUE(ramp);
        EXPECT_EQ(ramp->angle, -90);
        kesExpectRect(ramp->bounds, x + 1, maxY - 19, 9, 18, name + " face", exact);
    }
}

TEST(KesArtSheetChrome, FramesThatAreNotNumbersDrawNothing)
{
    // One frame has a bad origin and the other a bad size, and between them they cover NaN and
    // infinity. Testing for NaN alone would let the second one through.
    const cg::Rect bad(std::nan(""), 0, 80, 25), infinite(0, 0, INFINITY, 25);
    KesArtRecording r(40, 40);
    for (const cg::Rect &frame : {bad, infinite}) {
        S::drawHudClose(*r.context, frame, KesArtSheetResizingBehaviorStretch, true, true);
        S::drawSettingsButton(*r.context, frame, KesArtSheetResizingBehaviorAspectFit, KesArtColor::black());
        S::drawCanvasView(*r.context, frame, KesArtSheetResizingBehaviorAspectFill, true, QStringLiteral("x"));
        S::drawSimulatorToolbarButton(*r.context, frame, KesArtColor::black(), KesArtColor::white(), true, QStringLiteral("x"));
        S::drawStepper(*r.context, frame, true, true);
    }
    EXPECT_TRUE(r.records.empty());
    EXPECT_TRUE(r.isBlank());
}
