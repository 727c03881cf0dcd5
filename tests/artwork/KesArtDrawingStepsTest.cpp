/*
 * Checks the shared text steps: which Inter face a font request resolves to, and where drawTextBox
 * puts and clips its text. The placement test reads the recorder's entries for the geometry and
 * the painted pixels for the clipping.
 */
#include "artwork/KesArtDrawingSteps.h"

#include "KesArtRecording.h"

#include "platform/text/CTFont.h"

using namespace kes::art;
using Kind = KesArtRecord::Kind;

TEST(KesArtDrawingSteps, FontsGoThroughIntersFaces)
{
    // Numeric weights choose the face: 600 gives SemiBold and 800 ExtraBold, while 0 gives
    // Regular.
    struct Case {
        ct::FontRef font;
        const char *face;
        double size;
    } cases[] = {
        {inspectorFont(InspectorFont::Medium8), "Inter-Medium", 8},
        {inspectorFont(InspectorFont::Medium12), "Inter-Medium", 12},
        {inspectorFont(InspectorFont::DemiBold12), "Inter-SemiBold", 12},
        {systemFont(8, 600), "Inter-SemiBold", 8},
        {systemFont(9, 800), "Inter-ExtraBold", 9},
        {systemFont(12, 0), "Inter-Regular", 12},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.font) << c.face;
        EXPECT_EQ(c.font->postScriptName(), QString::fromLatin1(c.face));
        EXPECT_EQ(c.font->size(), c.size);
    }
}

TEST(KesArtDrawingSteps, TextBoxPlacementShiftAndClip)
{
    const cg::Rect box(10, 10, 80, 30);
    struct Case {
        TextPlacement placement;
        double shift;
    } cases[] = {{TextPlacement::Centred, 0}, {TextPlacement::Centred, -1.5}, {TextPlacement::Top, 0}, {TextPlacement::Top, 0.5}};
    for (const Case &c : cases) {
        KesArtRecording r(100, 50);
        drawTextBox(*r.context, QStringLiteral("Text"), inspectorFont(InspectorFont::Medium12), KesArtColor::black(),
                    ct::TextAlignment::Left, box, c.placement, c.shift);
        // One call leaves one record, which carries both the box and the rectangle the text was
        // laid out in.
        ASSERT_EQ(r.records.size(), 1u);
        const KesArtRecord &t = r.records[0];
        kesExpectRect(t.bounds, 10, 10, 80, 30, "box");
        const double th = t.textRect.size.height;
        // The line height comes from the font, so it is only bounded here and then used to work
        // out the expected position.
        EXPECT_GT(th, 10);
        EXPECT_LT(th, 20);
        // With y up, the box runs from 10 to 40. Were the text 16 high, it would start at 24 when
        // placed at the top and at 17 when centred; a positive shift then moves it up, so -1.5
        // lowers it.
        const double y = c.placement == TextPlacement::Top ? 40 - th : 10 + (30 - th) / 2;
        EXPECT_NEAR(t.textRect.minY(), y + c.shift, 1e-9);
        EXPECT_NEAR(t.textRect.minX(), 10, 1e-9);
        EXPECT_NEAR(t.textRect.size.width, 80, 1e-9);
    }
    // Clipped to the box: nothing paints outside it, even with a shift pushing the text out.
    KesArtRecording pushed(100, 50);
    // The box is 14 high, ending at y 24, and the text is over 10 high, so centring it and moving
    // it up by 8 pushes its top past the edge.
    drawTextBox(*pushed.context, QStringLiteral("Text"), inspectorFont(InspectorFont::Medium12), KesArtColor::black(),
                ct::TextAlignment::Left, cg::Rect(10, 10, 80, 14), TextPlacement::Centred, 8);
    // Starts at the box's upper edge, so each row up to the top of the canvas must stay empty.
    for (int y = 24; y < 50; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(pushed.at(x, y).a, 0) << x << ", " << y;
    // A missing string draws nothing.
    KesArtRecording none(100, 50);
    // The colour is null too: with no string, neither function may record anything.
    drawTextBox(*none.context, std::nullopt, inspectorFont(InspectorFont::Medium8), nullptr, ct::TextAlignment::Left, box);
    drawTextStraight(*none.context, std::nullopt, inspectorFont(InspectorFont::Medium8), nullptr, ct::TextAlignment::Left, box);
    EXPECT_TRUE(none.records.empty());
}
