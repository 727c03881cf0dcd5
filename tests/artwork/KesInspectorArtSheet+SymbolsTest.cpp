/*
 * Draws the inspector's small symbols, tag rows, fields and menu marks into recording contexts,
 * then checks the recorded kinds, counts, colours and boxes, with single pixels where rounding or
 * a curve matters. Each drawing gets its own KesArtRecording, so records[0] is the first thing
 * that drawing painted and counts from two drawings never mix. Case tables run the same checks
 * over flags and frames, and palette colours are asked of the sheet itself. Pixel rows count
 * upwards, so the last row is the top one.
 */
#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

using KIS = KesInspectorArtSheet;
using Kind = KesArtRecord::Kind;

TEST(KesInspectorArtSheetSymbols, RoundedCornerColourAndRadius)
{
    // Colour and radius vary separately: multiple overrides both other colours, while selected
    // alone decides the radius. That is why the four combinations are listed.
    struct Case {
        bool selected, multiple;
        KesArtColorPtr color;
        bool roundedWide; // radius 6 (else 1.5)
    } cases[] = {
        {false, false, KIS::p_two(), false},
        {true, false, KIS::accentColor(), true},
        {true, true, KIS::multipleColor(), true},
        {false, true, KIS::multipleColor(), false},
    };
    for (const Case &c : cases) {
        const std::string name = std::to_string(c.selected) + std::to_string(c.multiple);
        KesArtRecording r(19, 11);
        KIS::drawRoundedCorner(*r.context, c.selected, c.multiple);
        ASSERT_EQ(r.records.size(), 1u) << name;
        EXPECT_EQ(r.records[0].color, c.color->rgba()) << name;
        kesExpectRect(r.records[0].bounds, 0, 0, 19, 11, name);
        // The upper-left pixel lies inside the small rounding and outside the large one.
        if (c.roundedWide) {
            EXPECT_NEAR(r.at(0, 10).a, 0, 0.01) << name;
        } else {
            EXPECT_GT(r.at(0, 10).a, 0.3) << name;
        }
        // The pixel's centre is (0.5, 8.5). With radius 6 the rounding is centred on (6, 5), about
        // 6.5 away, so the pixel lies mostly outside; with radius 1.5 the curve has ended above
        // it. The wide tolerance allows for partial cover at the edge.
        EXPECT_NEAR(r.at(0, 8).a, c.roundedWide ? 0.0 : 1.0, 0.3) << name;
        EXPECT_NEAR(r.at(2, 6).a, 1, 0.01) << name;
        EXPECT_NEAR(r.at(18, 10).a, 1, 0.01) << name; // the other corners stay square
    }
}

TEST(KesInspectorArtSheetSymbols, ResetSymbolKeepsItsSizeAboutTheFramesCentre)
{
    // The second frame is neither square nor at the origin, so a symbol that scaled with its frame
    // or ignored the frame's origin would miss the expected box.
    for (const cg::Rect &frame : {cg::Rect(0, 0, 20, 20), cg::Rect(10, 5, 60, 30)})
        for (bool highlighted : {false, true}) {
            KesArtRecording r(80, 40);
            KIS::drawResetArgumentsSymbol(*r.context, frame, true, highlighted);
            ASSERT_EQ(r.records.size(), 1u);
            const double s = highlighted ? 0.9 : 1, cx = frame.midX(), cy = frame.midY();
            // The box reaches 8 to the left of the centre but 6 to the right, so it is not itself
            // centred. In the 20 × 20 frame it is (2, 2, 14, 14) at rest and (2.8, 2.8, 12.6,
            // 12.6) when highlighted.
            kesExpectRect(r.records[0].baseBounds, cx - 8 * s, cy - 8 * s, 14 * s, 14 * s, "reset", 1e-9);
            EXPECT_EQ(r.records[0].color, KIS::accentColor()->rgba());
        }
}

TEST(KesInspectorArtSheetSymbols, YRotationIcon)
{
    struct Case {
        double angle;
        cg::Rect head;
    } cases[] = {
        {0, cg::Rect(5.7, 11.33, 3.75, 4.34)},  // at (9.5, 13.5), towards smaller x
        {90, cg::Rect(1.33, 6.7, 4.34, 3.75)},  // at (3.5, 10.5), towards smaller y
    };
    for (const Case &c : cases) {
        KesArtRecording r(23, 20);
        KIS::drawTransformIconYFlipped(*r.context, true, c.angle);
        const auto fills = r.of(Kind::Fill);
        ASSERT_EQ(fills.size(), 1u);
        kesExpectRect(fills[0].baseBounds, c.head.origin.x, c.head.origin.y, c.head.size.width, c.head.size.height, "head", 1e-6);
        // The orbit, the two middle stem lines, the head and the letter take the colour; the outer four lines stay black.
        const auto strokes = r.of(Kind::Stroke);
        // One orbit and six stem lines. The head is recorded as a fill and the letter as a text,
        // so neither is counted here.
        ASSERT_EQ(strokes.size(), 7u);
        int coloured = 0, black = 0;
        for (const KesArtRecord &s : strokes) {
            if (s.color == KIS::accentColor()->rgba()) ++coloured;
            if (s.color == cg::RGBA{0, 0, 0, 1}) ++black;
        }
        EXPECT_EQ(coloured, 3);
        EXPECT_EQ(black, 4);
        ASSERT_EQ(r.of(Kind::Text).size(), 1u);
        EXPECT_NEAR(r.of(Kind::Text)[0].alpha, 0.8, 1e-12);
        // The orbit is an ellipse of radii 6 and 3 about (9.5, 10.5).
        EXPECT_GT(r.at(15, 10).a, 0.4);
        // The orbit's right end is at 9.5 + 6 = 15.5, inside pixel column 15, so column 17 must
        // already be empty.
        EXPECT_NEAR(r.at(17, 10).a, 0, 0.01);
        EXPECT_GT(r.at(9, 7).a, 0.4); // the ellipse's bottom at y 7.5
    }
}

TEST(KesInspectorArtSheetSymbols, TagRowsAndFields)
{
    // The selected undone row keeps its 140 × 20 outline at the frame's left; its title box spans w − 29.
    KesArtRecording selected(220, 40);
    KIS::drawUndone(*selected.context, cg::Rect(5, 5, 200, 30), QStringLiteral("Undone"), true);
    ASSERT_EQ(selected.records.size(), 3u);
    // The outline starts half a unit inside the frame and ends at 5.5 + 138 = 143.5, whatever the
    // frame's width of 200.
    kesExpectRect(selected.records[0].bounds, 5.5, 5.5, 138, 19, "selected outline", 1e-9);
    EXPECT_EQ(selected.records[0].color, KIS::textFieldFocus()->rgba());
    EXPECT_EQ(selected.records[1].color, KIS::accentColor()->rgba());
    kesExpectRect(selected.records[2].bounds, 15, 6, 171, 28, "title box");
    EXPECT_NEAR(selected.records[2].textRect.midY(), 20 - 1.5, 1e-6);
    // At rest the outline follows the frame: its point at R − 1.5, half-way up.
    KesArtRecording rest(220, 40);
    KIS::drawUndone(*rest.context, cg::Rect(5, 5, 200, 30), std::nullopt, false);
    // A missing title leaves out the text record, so two remain instead of the three above.
    ASSERT_EQ(rest.records.size(), 2u);
    // The frame's right edge is 5 + 200 = 205, which puts the point at 203.5.
    EXPECT_NEAR(rest.records[0].bounds.maxX(), 203.5, 1e-9);
    EXPECT_EQ(rest.records[0].color, KIS::textFieldBackgroundColor()->rgba());
    EXPECT_EQ(rest.records[1].color, KIS::primaryColor()->rgba());
    // At the design frame both outlines coincide.
    KesArtRecording a(150, 30), b(150, 30);
    // With a width of 140, R − 1.5 is 138.5, which is also where the fixed outline ends: 0.5 +
    // 138.
    KIS::drawUndone(*a.context, cg::Rect(0, 0, 140, 20), std::nullopt, true);
    KIS::drawUndone(*b.context, cg::Rect(0, 0, 140, 20), std::nullopt, false);
    kesExpectRect(b.records[0].bounds, a.records[0].bounds.origin.x, a.records[0].bounds.origin.y, a.records[0].bounds.size.width,
               a.records[0].bounds.size.height, "design frame", 1e-9);

    // The event value field: the background always, the title only when not selected, right-aligned.
    KesArtRecording field(120, 30), editing(120, 30);
    KIS::drawAttributeInEvent(*field.context, cg::Rect(0, 0, 100, 22), QStringLiteral("1 s"), false);
    KIS::drawAttributeInEvent(*editing.context, cg::Rect(0, 0, 100, 22), QStringLiteral("1 s"), true);
    ASSERT_EQ(field.records.size(), 2u);
    // The box is inset by 2 at the sides and 1 above and below: 100 − 4 by 22 − 2.
    kesExpectRect(field.records[1].bounds, 2, 1, 96, 20, "value box");
    EXPECT_EQ(field.records[1].text->paragraphStyle().alignment, ct::TextAlignment::Right);
    ASSERT_EQ(editing.records.size(), 1u);

    // The menu label hangs a one-line text from the top of a 20-high box.
    KesArtRecording menu(100, 30);
    // The height of 19.5 is chosen to sit on the half, which rounds up to the 20 expected below.
    KIS::drawLabelMenu(*menu.context, cg::Rect(0, 0, 80, 19.5), QStringLiteral("Ease"), true);
    ASSERT_EQ(menu.records.size(), 1u);
    kesExpectRect(menu.records[0].bounds, 0, 0, 80, 20, "menu box");
    EXPECT_NEAR(menu.records[0].textRect.maxY(), 20, 1e-9);
    EXPECT_LT(menu.records[0].textRect.size.height, 15);
}

TEST(KesInspectorArtSheetSymbols, ArrowsTriangleAndOutline)
{
    // Each symbol is placed differently in its frame. The triangle stays near the lower left
    // corner of a 40 × 40 frame, the pop arrows span y 3.5 to 12.5 about the frame's middle at 8,
    // and the medium arrow's first chevron is measured from the top.
    struct Case {
        const char *name;
        void (*draw)(KesArtContext &, const cg::Rect &, bool);
        cg::Rect frame, bounds;
        std::size_t fills, strokes;
    } cases[] = {
        {"triangle", &KIS::drawTriangle, cg::Rect(10, 10, 40, 40), cg::Rect(11.5, 12.5, 4, 2), 1, 1},
        {"pop arrows", &KIS::drawPopArrows, cg::Rect(10, -2, 7, 20), cg::Rect(11, 3.5, 5, 9), 1, 0},
        {"medium", &KIS::drawPopUpArrowMedium, cg::Rect(0, 0, 9, 40), cg::Rect(2, 31, 5, 2.5), 0, 2},
    };
    for (const Case &c : cases) {
        KesArtRecording r(60, 60);
        c.draw(*r.context, c.frame, false);
        EXPECT_EQ(r.of(Kind::Fill).size(), c.fills) << c.name;
        EXPECT_EQ(r.of(Kind::Stroke).size(), c.strokes) << c.name;
        kesExpectRect(r.records[0].bounds, c.bounds.origin.x, c.bounds.origin.y, c.bounds.size.width, c.bounds.size.height, c.name);
    }
    KesArtRecording medium(60, 60);
    KIS::drawPopUpArrowMedium(*medium.context, cg::Rect(0, 0, 9, 40), true);
    // Mirrors the upper chevron from the table, whose top edge at 31 + 2.5 = 33.5 is likewise 6.5
    // from the frame's edge at 40.
    kesExpectRect(medium.records[1].bounds, 2, 6.5, 5, 2.5, "lower chevron 6.5 above the bottom");
    EXPECT_EQ(medium.records[1].color, KIS::accentColor()->rgba());
    KesArtRecording outline(60, 60);
    KIS::drawInspectorPopUpButton(*outline.context, cg::Rect(0, 0, 50, 20), KIS::primaryColor());
    ASSERT_EQ(outline.records.size(), 1u);
    kesExpectRect(outline.records[0].bounds, 0.5, 0.5, 49, 19, "outline");
    EXPECT_EQ(outline.records[0].kind, Kind::Stroke);
}
