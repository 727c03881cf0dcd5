/*
 * Checks the constraint glyphs and the backgrounds behind them. The glyph test runs a table of
 * states through both orientations and reads the number, colour and layer depth of the strokes;
 * separate drawings then pin down the arrow's geometry and the dashes. The background test relies
 * on the order of the records to tell frame, band and separator apart.
 */
#include "artwork/KesInspectorArtSheet.h"

#include "KesArtRecording.h"

using KIS = KesInspectorArtSheet;
using Kind = KesArtRecord::Kind;

TEST(KesInspectorArtSheetConstraints, GlyphsByStateAndHighlight)
{
    struct Case {
        bool vertical;
        double state;
        bool highlighted;
        // State 0 and state 1 draw a line and two chevrons, -1 draws a single line, and other
        // values such as 2 or 0.5 draw no stroke.
        std::size_t strokes;
        // Null where no stroke is expected; the loop that dereferences it then has nothing to
        // visit.
        KesArtColorPtr color;
        // State 1 strokes inside the transparency layer, depth 1, and so gets its alpha; state 0
        // strokes outside it, at depth 0.
        int depth;
        double layerAlpha;
    } cases[] = {
        {true, 0, false, 3, KIS::accentColor(), 0, 0.5},   {true, 1, false, 3, KIS::accentColor(), 1, 0.5},
        {true, -1, false, 1, KIS::multipleColor(), 0, 0.5}, {true, 2, true, 0, nullptr, 0, 0.5},
        {true, 0.5, false, 0, nullptr, 0, 0.5},            {false, 0, true, 3, KIS::accentColor(), 0, 0.4},
        {false, 1, false, 3, KIS::accentColor(), 1, 0.4},  {false, -1, false, 1, KIS::multipleColor(), 0, 0.4},
    };
    for (const Case &c : cases) {
        const std::string name = std::string(c.vertical ? "vertical " : "horizontal ") + std::to_string(c.state) + std::to_string(c.highlighted);
        KesArtRecording r(30, 30);
        if (c.vertical) KIS::drawConstraintVertical(*r.context, c.highlighted, c.state);
        else KIS::drawConstraintHorizontal(*r.context, c.highlighted, c.state);
        const auto strokes = r.of(Kind::Stroke);
        ASSERT_EQ(strokes.size(), c.strokes) << name;
        for (const KesArtRecord &s : strokes) {
            EXPECT_EQ(s.color, c.color->rgba()) << name;
            EXPECT_EQ(s.layerDepth, c.depth) << name;
        }
        // The layer is begun and ended in every state, at the arrow's alpha.
        ASSERT_EQ(r.of(Kind::BeginLayer).size(), 1u) << name;
        EXPECT_NEAR(r.of(Kind::BeginLayer)[0].alpha, c.layerAlpha, 1e-12) << name;
        const auto fills = r.of(Kind::Fill);
        // The highlight does not depend on the state: the case with state 2 has no strokes but
        // still gets its fill.
        ASSERT_EQ(fills.size(), c.highlighted ? 1u : 0u) << name;
        if (c.highlighted) {
            kesExpectRect(fills[0].bounds, 0, 0, c.vertical ? 11 : 25, c.vertical ? 25 : 11, name);
            EXPECT_NEAR(fills[0].alpha, 0.4, 1e-12);
        }
    }
    // The flexible arrow's line ends 1 short of one chevron's tip: 0.5 to 23.5 against tips at 24.5 and 0.5.
    KesArtRecording v(30, 30);
    KIS::drawConstraintVertical(*v.context, false, 1);
    const auto s = v.of(Kind::Stroke);
    // The line is centred on x 5.5, the middle of a glyph 11 wide, and has no width of its own in
    // the recorded box.
    kesExpectRect(s[0].bounds, 5.5, 0.5, 0, 23, "line");
    kesExpectRect(s[1].bounds, 2.5, 21.5, 6, 3, "upper chevron");
    kesExpectRect(s[2].bounds, 2.5, 0.5, 6, 3, "lower chevron");
    KesArtRecording h(30, 30);
    KIS::drawConstraintHorizontal(*h.context, false, 1);
    kesExpectRect(h.of(Kind::Stroke)[0].bounds, 1.5, 5.5, 23, 0, "horizontal line");
    // The mixed line is dashed 1 on, 1 off.
    KesArtRecording m(30, 30);
    KIS::drawConstraintVertical(*m.context, false, -1);
    // One of two neighbouring pixels must be painted and the other empty. Taking the larger and
    // the smaller makes the check independent of where the dashes begin.
    EXPECT_GT(std::max(m.at(5, 20).a, m.at(5, 21).a), 0.3);
    EXPECT_LT(std::min(m.at(5, 20).a, m.at(5, 21).a), 0.1);
}

TEST(KesInspectorArtSheetConstraints, BackgroundsAndCards)
{
    KesArtRecording position(90, 90);
    KIS::drawConstraintsPositionBackground(*position.context);
    ASSERT_EQ(position.records.size(), 2u);
    EXPECT_NEAR(position.records[0].alpha, 0.5, 1e-12);
    kesExpectRect(position.records[0].bounds, 0.5, 0.5, 88, 88, "frame");
    // Both squares share the centre 44.5: 0.5 + 88 / 2 and 29.5 + 30 / 2.
    kesExpectRect(position.records[1].bounds, 29.5, 29.5, 30, 30, "layer square");
    EXPECT_EQ(position.records[1].color, KIS::accentColor()->rgba());

    KesArtRecording dimension(30, 30);
    KIS::drawConstraintsDimensionBackground(*dimension.context);
    ASSERT_EQ(dimension.records.size(), 1u);
    kesExpectRect(dimension.records[0].bounds, 0.5, 0.5, 20, 20, "dimension");
    EXPECT_EQ(dimension.records[0].color, KIS::accentColor()->rgba());
    EXPECT_EQ(dimension.records[0].kind, Kind::Stroke);
    EXPECT_GT(dimension.at(0, 10).a, 0.3); // the straight edge
    EXPECT_LT(dimension.at(0, 0).a, 0.3);  // the corner rounded by 2

    const KesArtColorPtr card = KIS::primaryColor()->blended(0.7, *KesArtColor::black());
    KesArtRecording parameter(200, 60);
    KIS::drawParameterBackground(*parameter.context, cg::Rect(0, 0, 200, 60));
    ASSERT_EQ(parameter.records.size(), 1u);
    // The card leaves 31 free at the left, 30 at the right and 10 below: 200 - 31 - 30 = 139 and
    // 60 - 10 = 50.
    kesExpectRect(parameter.records[0].bounds, 31, 10, 139, 50, "parameter card");
    EXPECT_EQ(parameter.records[0].color, card->rgba());

    KesArtRecording event(200, 120);
    KIS::drawEventBackground(*event.context, cg::Rect(0, 0, 200, 120), 40);
    ASSERT_EQ(event.records.size(), 3u);
    // Here the 10 units are left free above instead: the card starts at y 0 and is 120 - 10 = 110
    // high.
    kesExpectRect(event.records[0].bounds, 31, 0, 139, 110, "event card");
    // The last argument, 40, is the band's height, and the separator takes the one unit directly
    // above it, from y 40 to 41.
    kesExpectRect(event.records[1].bounds, 31, 0, 139, 40, "cause band");
    EXPECT_EQ(event.records[1].color, KIS::primaryColor()->blended(0.6, *KesArtColor::black())->rgba());
    kesExpectRect(event.records[2].bounds, 31, 40, 139, 1, "separator");
    EXPECT_NEAR(event.records[2].alpha, 0.2, 1e-12);
    // The band's corners at y 0 are rounded, those at y 40 square.
    EXPECT_LT(event.at(31, 0).a, event.at(31, 39).a);
}
