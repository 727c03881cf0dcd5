#include "artwork/KesArtSheetEditor.h"

#include "KesArtRecording.h"

using KSE = KesArtSheetEditor;
using Kind = KesArtRecord::Kind;

TEST(KesArtSheetEditorTimeline, NumericKeyframesPointerBoxAndText)
{
    const KesArtColorPtr fill = KesArtColor::colorWithRGBA(0, 0.5, 1, 1);
    struct Case {
        double width, height;
        int tipPixel; // the pointer's tip column: x + X offset + 4.5
        bool box;
    } cases[] = {{19, 23, 9, true}, {20, 23, 10, true}, {20, 30, 10, true}, {20, 50, 10, false}};
    for (const Case &c : cases) {
        const std::string name = std::to_string(c.width) + " × " + std::to_string(c.height);
        KesArtRecording r(30, 60);
        KSE::drawKeyframeNumeric(*r.context, cg::Rect(0, 0, c.width, c.height), KSE::darkNeutralColor(), fill, QStringLiteral("12"));
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), c.box ? 2u : 0u) << name;
        if (c.box) {
            // The halo: the box outline from maxY − 20 to y + 20 at alpha 0.3, then the body.
            kesExpectRect(fills[0].bounds, 0, c.height - 20, c.width, 40 - c.height, name);
            EXPECT_NEAR(fills[0].alpha, 0.3, 1e-12);
            EXPECT_EQ(fills[1].color, fill->rgba());
            EXPECT_NEAR(fills[1].bounds.minY(), 0, 1e-9) << name;
            EXPECT_GT(r.at(c.tipPixel, 2).a, 0.9) << name;
            EXPECT_LT(r.at(c.tipPixel - 1, 1).a, 0.1) << name;
        }
        const auto texts = r.of(Kind::Text);
        ASSERT_EQ(texts.size(), 1u) << name;
        kesExpectRect(texts[0].bounds, 0, std::floor((c.height - 13) * 0.5 + 0.5), c.width, 13, name);
        EXPECT_NEAR(texts[0].text->runs()[0].font->size(), 8, 1e-9);
        EXPECT_EQ(texts[0].text->paragraphStyle().alignment, ct::TextAlignment::Center);
    }
    // At 20 × 23 the box is 17 high; a null value draws no text.
    KesArtRecording none(30, 30);
    KSE::drawKeyframeNumeric(*none.context, cg::Rect(0, 0, 20, 23), KSE::darkNeutralColor(), fill, std::nullopt);
    kesExpectRect(none.of(Kind::Fill)[0].bounds, 0, 3, 20, 17, "box");
    EXPECT_TRUE(none.of(Kind::Text).empty());

    // With the tick: the tick at X + 4, the box in keyframeColor, the bold 8-point text.
    KesArtRecording d(30, 30);
    KSE::drawKeyframeNumericD(*d.context, cg::Rect(0, 0, 20, 23), KSE::darkNeutralColor(), QStringLiteral("3"));
    const auto dFills = d.of(Kind::Fill);
    ASSERT_EQ(dFills.size(), 2u);
    kesExpectRect(dFills[0].bounds, 10, 1, 1, 5, "tick");
    EXPECT_EQ(dFills[0].color, KSE::timeColor()->rgba());
    EXPECT_EQ(dFills[1].color, KSE::keyframeColor()->rgba());
    kesExpectRect(d.of(Kind::Text)[0].bounds, 0, 6, 20, 11, "bold text box");
}

TEST(KesArtSheetEditorTimeline, ColourGradientAndPlainMarks)
{
    const KesArtColorPtr c = KesArtColor::colorWithRGBA(0, 0.5, 1, 1), content = KesArtColor::colorWithRGBA(1, 0, 0, 1);
    KesArtRecording colour(19, 23);
    KSE::drawKeyframeColor(*colour.context, c, content);
    const auto fills = colour.of(Kind::Fill);
    ASSERT_EQ(fills.size(), 3u);
    kesExpectRect(fills[0].bounds, 0, 3, 19, 17, "halo");
    EXPECT_NEAR(fills[1].bounds.minY(), 0, 1e-9); // the pin's point at (9.5, 0)
    EXPECT_NEAR(fills[1].bounds.maxY(), 20, 1e-9);
    kesExpectColor(colour.at(9, 11), content->rgba(), "swatch");
    ASSERT_EQ(colour.of(Kind::Stroke).size(), 1u);

    // The gradient mark: the numeric box in the colour with the empty value (no text), the swatch and its rim.
    KesArtRecording gradient(19, 23);
    KSE::drawKeyframeGradient(*gradient.context, c, KesArtGradient::gradientWithColors(content, c));
    EXPECT_TRUE(gradient.of(Kind::Text).empty());
    ASSERT_EQ(gradient.of(Kind::Gradient).size(), 1u);
    kesExpectRect(gradient.of(Kind::Gradient)[0].bounds, 5, 7, 9, 9, "swatch");
    EXPECT_NEAR(gradient.of(Kind::Gradient)[0].angle, 90, 1e-12);
    EXPECT_GT(gradient.at(9, 8).r, gradient.at(9, 14).r); // red at the bottom

    // The plain mark: only the frame's origin is used.
    KesArtRecording plain(40, 40);
    KSE::drawKeyframe(*plain.context, cg::Rect(10, 10, 100, 100), c);
    ASSERT_EQ(plain.records.size(), 2u);
    kesExpectRect(plain.records[0].bounds, 14, 15, 11, 9, "halo");
    kesExpectRect(plain.records[1].bounds, 15, 15, 9, 9, "diamond");
}

TEST(KesArtSheetEditorTimeline, PlayheadsRulerAndZoomLabel)
{
    const KesArtColorPtr c = KesArtColor::colorWithRGBA(1, 0.3, 0, 1);
    KesArtRecording head(40, 30);
    KSE::drawPlayhead(*head.context, cg::Rect(0, 0, 31, 20), c, KesArtColor::white(), QStringLiteral("1.5"));
    ASSERT_EQ(head.of(Kind::Fill).size(), 1u);
    kesExpectRect(head.of(Kind::Fill)[0].bounds, 0, 0, 31, 20, "body with its pointer");
    kesExpectRect(head.of(Kind::Text)[0].bounds, 0, 3, 31, 11, "text box");
    EXPECT_NEAR(head.of(Kind::Text)[0].text->runs()[0].font->size(), 9, 1e-9);
    kesExpectRect(head.of(Kind::Stroke)[0].bounds, 15.5, 18.5, 0, 3, "stem stub"); // X = floor(22 × 0.5 + 0.5) = 11
    EXPECT_GT(head.at(15, 19).a, 0.5);  // the pointer's root
    EXPECT_LT(head.at(12, 19).a, 0.1);

    // The complete playhead: the line, and the head turned so its pointer faces it.
    KesArtRecording complete(40, 100);
    KSE::drawPlayheadComplete(*complete.context, cg::Rect(0, 0, 20, 80), c, KesArtColor::white());
    const double X = 6, t = 62;
    kesExpectRect(complete.of(Kind::Stroke)[0].bounds, X + 4.5, 1, 0, t - 3.5 - 1, "line");
    kesExpectRect(complete.of(Kind::Fill)[0].baseBounds, X - 11, t - 5, 31, 20, "head");
    EXPECT_EQ(complete.of(Kind::Text)[0].text->string(), QStringLiteral("1024"));
    EXPECT_GT(complete.at(int(X + 4), int(t - 4)).a, 0.5); // the pointer's tip faces down to the line

    // The second ruler: ticks at x + 0.5 + 5k hanging from maxY, 7.5 long at x + 5.5 and 8 at x + 30.5.
    KesArtRecording ruler(80, 40);
    KSE::drawSecondRuler(*ruler.context, cg::Rect(10, 0, 60, 30), QStringLiteral("1 s"));
    const auto ticks = ruler.of(Kind::Stroke);
    ASSERT_EQ(ticks.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        const double length = k == 1 ? 7.5 : k == 6 ? 8 : 4;
        kesExpectRect(ticks[k].bounds, 10.5 + 5 * k, 30 - length, 0, length, "tick " + std::to_string(k));
        EXPECT_EQ(ticks[k].color, KSE::neutralColor()->rgba());
    }
    kesExpectRect(ruler.of(Kind::Text)[0].bounds, 12.5, 11, 45, 12, "seconds box");
    KesArtRecording silent(80, 40);
    KSE::drawSecondRuler(*silent.context, cg::Rect(10, 0, 60, 30), std::nullopt);
    EXPECT_TRUE(silent.of(Kind::Text).empty());

    // The zoom label's pill stays (x + 0.5, maxY − 20.5, 59, 20) in any frame.
    for (const cg::Rect &frame : {cg::Rect(0, 0, 100, 30), cg::Rect(10, 5, 20, 10)})
        for (bool highlighted : {false, true}) {
            KesArtRecording r(120, 40);
            KSE::drawZoomLabel(*r.context, frame, highlighted, QStringLiteral("150%"));
            const auto fills = r.of(Kind::Fill);
            ASSERT_EQ(fills.size(), 1u);
            kesExpectRect(fills[0].bounds, frame.origin.x + 0.5, frame.maxY() - 20.5, 59, 20, "pill");
            EXPECT_EQ(fills[0].color, (highlighted ? KSE::guideColor() : KSE::darkNeutralColor())->rgba());
            EXPECT_EQ(fills[0].layerDepth, highlighted ? 0 : 1);
            const auto texts = r.of(Kind::Text);
            ASSERT_EQ(texts.size(), 1u);
            kesExpectRect(texts[0].bounds, frame.origin.x + 0.5, frame.maxY() - 19.5, 59, 18, "title box");
            EXPECT_EQ(texts[0].text->runs()[0].color, (highlighted ? KesArtColor::white() : KSE::brightNeutralColor())->rgba());
            if (!highlighted) {
                EXPECT_NEAR(r.of(Kind::BeginLayer)[0].alpha, 0.6, 1e-12);
            }
        }
}
