/*
 * Draws the align, distribute, flip and ordering icons into a KesArtRecording and checks two
 * results: the list of drawing operations and the bitmap. The records give painting order, bounds,
 * line widths, colours and layers, while probes of the bitmap tell which paint ends up on top.
 * Many expectations address records by index, so they depend on the drawing sequence as well as on
 * the shapes.
 */
#include "artwork/KesArtSheetIcons.h"

#include "KesArtSheetIconsTesting.h"

using namespace kes::icontest;

namespace {
const Color &pt() { return KSI::toolColorTop(); }
const Color &pb() { return KSI::toolColorBottom(); }
const Color &wt() { return KSI::iconWarmNeutralTopColor(); }
const Color &wb() { return KSI::iconWarmNeutralBottomColor(); }
} // namespace

TEST(KesArtSheetIconsArrange, AlignIconsPaintTheGuideThenTheirTwoBars)
{
    using Draw = void (*)(KesArtContext &, const Color &, const Color &, const Color &);
    // A guide is listed by the bounds of its path, not of its painted stroke, so one dimension is
    // 0: {2.5, 2, 0, 27} is a vertical line at x 2.5 from y 2 to 29.
    struct Case {
        const char *name;
        Draw draw;
        cg::Rect guide, shortBar, longBar; // the guide's bounds, the backplates
        cg::Point gap;                     // a guide point between or beyond the bars
    } cases[] = {
        {"left", &KSI::drawIconAlignHorizontalLeft, {2.5, 2, 0, 27}, {5, 17, 12, 10}, {5, 5, 21, 10}, {2.5, 16}},
        {"horizontal centre", &KSI::drawIconAlignHorizontalCenter, {15.5, 2, 0, 27}, {10, 17, 11, 10}, {5, 5, 21, 10}, {15.5, 16}},
        {"right", &KSI::drawIconAlignHorizontalRight, {29.5, 2, 0, 27}, {15, 4, 12, 10}, {6, 16, 21, 10}, {29.5, 16}},
        {"top", &KSI::drawIconAlignVerticalTop, {2, 28.5, 28, 0}, {17, 14, 10, 12}, {5, 5, 10, 21}, {16, 28.5}},
        {"vertical centre", &KSI::drawIconAlignVerticalCenter, {2, 15.5, 28, 0}, {17, 10, 10, 11}, {5, 5, 10, 21}, {16, 15.5}},
        {"bottom", &KSI::drawIconAlignVerticalBottom, {2, 2.5, 28, 0}, {17, 5, 10, 12}, {5, 5, 10, 21}, {16, 2.5}},
    };
    for (const Case &c : cases) {
        KesArtRecording r(32, 32, 4);
        c.draw(*r.context, pt(), pb(), background());
        ASSERT_GE(r.records.size(), 3u) << c.name;
        const KesArtRecord &guide = r.records[0];
        EXPECT_EQ(guide.kind, Kind::Stroke) << c.name;
        EXPECT_EQ(guide.color, KSI::guideColor()->rgba()) << c.name;
        EXPECT_EQ(guide.lineWidth, 1) << c.name;
        kesExpectRect(guide.bounds, c.guide, std::string(c.name) + " guide");
        // Each bar: its backplate, then the bar inset by 1 with its gradient and highlight.
        std::vector<KesArtRecord> fills;
        // Fills inside layers are dropped, because the highlight paints there, while gradients
        // count at whatever depth. What remains must alternate backplate, bar, backplate, bar,
        // with the short bar's pair first.
        for (const KesArtRecord &rec : r.records)
            if ((rec.kind == Kind::Fill && rec.layerDepth == 0) || rec.kind == Kind::Gradient) fills.push_back(rec);
        ASSERT_EQ(fills.size(), 4u) << c.name;
        kesExpectRect(fills[0].bounds, c.shortBar, std::string(c.name) + " short backplate");
        kesExpectRect(fills[1].bounds, c.shortBar.insetBy(1, 1), std::string(c.name) + " short bar");
        kesExpectRect(fills[2].bounds, c.longBar, std::string(c.name) + " long backplate");
        kesExpectRect(fills[3].bounds, c.longBar.insetBy(1, 1), std::string(c.name) + " long bar");
        // The guide is painted first, so a bar would hide it at the probed point. The vertical
        // centre icon's bars end at x 15 and begin at x 17, which leaves x 16 free.
        kesExpectColor(probe(r, c.gap.x, c.gap.y, 4), KSI::guideColor()->rgba(), std::string(c.name) + " guide seen");
    }
}

TEST(KesArtSheetIconsArrange, DistributeIconsCentreTheirSquaresOnSquareCappedGuides)
{
    KesArtRecording h(32, 32), v(32, 32);
    KSI::drawIconAlignHorizontalDistribute(*h.context, pt(), pb(), background());
    KSI::drawIconAlignVerticalDistribute(*v.context, pt(), pb(), background());
    const auto strokes = h.of(Kind::Stroke);
    ASSERT_EQ(strokes.size(), 3u);
    const double xs[3] = {24.5, 15.5, 6.5};
    for (int i = 0; i < 3; ++i) kesExpectRect(strokes[i].bounds, xs[i], 2.5, 0, 27, "guide");
    const auto gradients = v.of(Kind::Gradient);
    ASSERT_EQ(gradients.size(), 3u);
    const double ys[3] = {22, 13, 4};
    for (int i = 0; i < 3; ++i) kesExpectRect(gradients[i].bounds, 13, ys[i] + 1, 5, 5, "square");
    // Square caps: the guide reaches half a unit past its end.
    EXPECT_GT(h.at(24, 29).a, 0.9);
    // A guide ending at y 29.5 without a cap would cover half of pixel row 29, for an alpha near
    // 0.5; passing 0.9 takes the extra half unit. Column 2 tests the left end of a horizontal
    // guide likewise.
    EXPECT_GT(v.at(2, 25).a, 0.9);
}

TEST(KesArtSheetIconsArrange, ThePullDownScalesItsShadowsWithTheFrame)
{
    KesArtRecording r(32, 32);
    // The expected 0.8 comes from fitting a 40 by 32 design into 32 by 32: 32 / 40 = 0.8, the
    // height becomes 25.6, and the remaining 6.4 is split into 3.2 on either side.
    KSI::drawIconAlign(*r.context, cg::Rect(0, 0, 32, 32), KesArtSheetResizingBehaviorAspectFit, pt(), pb(), wt(), wb(), background());
    const auto gradients = r.of(Kind::Gradient);
    ASSERT_EQ(gradients.size(), 2u);
    // (0, 3.2, 32, 25.6): both axes scaled by 0.8.
    kesExpectRect(gradients[0].baseBounds, 11 * 0.8, 3.2 + 18 * 0.8, 8, 6.4, "short bar", 1e-9);
    // Shadow offset and blur do not follow the context's scale, so the drawing has to multiply
    // them itself: (0, −1) with blur 1 becomes (0, −0.8) with blur 0.8.
    for (const auto &[x, y, blur] : shadowsOf(r)) {
        EXPECT_NEAR(x, 0, 1e-12);
        EXPECT_NEAR(y, -0.8, 1e-12);
        EXPECT_NEAR(blur, 0.8, 1e-12);
    }
    // The guide in the secondary top colour over its backplate, the triangle in the secondary bottom.
    const auto strokes = r.of(Kind::Stroke);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].lineWidth, 3);
    EXPECT_EQ(strokes[1].color, wt()->rgba());
    EXPECT_EQ(r.of(Kind::Fill)[0].color, wb()->rgba());
}

TEST(KesArtSheetIconsArrange, FlipHorizontalsTurnedBackplateLiesUnderItsTriangles)
{
    KesArtRecording r(32, 32);
    KSI::drawIconFlipHorizontal(*r.context, pt(), pb(), wt(), background());
    const auto strokes = r.of(Kind::Stroke);
    ASSERT_EQ(strokes.size(), 3u);
    const KesArtRecord *triangles = r.first(Kind::Gradient);
    ASSERT_TRUE(triangles);
    kesExpectRect(triangles->bounds, 6, 9, 21, 15, "triangles");
    // This backplate is stroked in a turned frame, so its own bounds cannot be compared with those
    // of the triangles. The base bounds of both share one space, and the tolerance takes up the
    // rounding of the rotation.
    kesExpectRect(strokes[1].baseBounds, triangles->baseBounds, "the turned backplate", 1e-9);
    EXPECT_EQ(strokes[1].lineWidth, 2);
    // The axis is stroked back in icon coordinates.
    kesExpectRect(strokes[2].baseBounds, strokes[2].bounds, "axis");
    // x 16.5 is the middle of the triangles, 6 + 21 / 2. Bounds equal to base bounds mean the turn
    // was undone before this stroke.
    kesExpectRect(strokes[2].bounds, 16.5, 4, 0, 24, "axis");
    EXPECT_EQ(strokes[2].color, wt()->rgba());
    // Flip vertical: the same figure turned back, without a turned frame.
    KesArtRecording v(32, 32);
    KSI::drawIconFlipVertical(*v.context, pt(), pb(), wt(), background());
    kesExpectRect(v.first(Kind::Gradient)->bounds, 9, 6, 15, 21, "vertical triangles");
}

TEST(KesArtSheetIconsArrange, OrderingIconsGiveEachSquareItsGradientAndShadows)
{
    struct Square {
        bool primary, dropShadow, highlight;
    };
    struct Case {
        const char *name;
        std::function<void(KesArtContext &, const Color &stroke)> draw;
        // The order is that of painting, and it matches the indices of gradients, places and seen
        // below.
        Square back, middle, front;
    } cases[] = {
        {"bring to front", [](KesArtContext &c, const Color &) { KSI::drawIconBringToFront(c, pt(), pb(), wt(), wb(), background()); },
         {false, false, false}, {false, true, true}, {true, true, true}},
        {"send to back", [](KesArtContext &c, const Color &s) { KSI::drawIconSendToBack(c, pt(), pb(), wt(), wb(), s, background()); },
         {true, false, true}, {false, true, false}, {false, true, true}},
    };
    for (const Case &c : cases) {
        KesArtRecording r(32, 32);
        c.draw(*r.context, wb());
        const auto gradients = r.of(Kind::Gradient);
        ASSERT_EQ(gradients.size(), 3u) << c.name;
        const Square squares[3] = {c.back, c.middle, c.front};
        const cg::Rect places[3] = {{12, 4, 17, 17}, {8, 8, 17, 17}, {4, 12, 17, 17}};
        // A point of each square that the ones in front leave uncovered: the tool blue or the warm neutral.
        const cg::Point seen[3] = {{27, 6}, {23, 10}, {6, 27}};
        // The point (27, 6) is right of the middle square, which ends at x 25; (23, 10) is right
        // of the front one, which ends at x 21; (6, 27) is left of the other two, which start at x
        // 12 and 8.
        for (int i = 0; i < 3; ++i) {
            kesExpectRect(gradients[i].bounds, places[i], c.name);
            const cg::RGBA p = probe(r, seen[i].x, seen[i].y);
            EXPECT_EQ(p.b - p.r > 0.2, squares[i].primary) << c.name << i;
            // The gradients reported stay readable after the drawing.
            EXPECT_EQ(gradients[i].gradient->stops()[0].color.get(), (squares[i].primary ? pt() : wt()).get()) << c.name << i;
        }
        // Which squares cast the drop shadow (a layer begun under (1, −1)/2) and which get a highlight.
        int drops = 0, highlights = 0;
        for (const KesArtRecord &rec : r.records)
            if (rec.kind == Kind::BeginLayer && rec.shadowed) {
                if (rec.shadowOffset == cg::Size(1, -1) && rec.shadowBlur == 2) ++drops;
                if (rec.shadowOffset == cg::Size(0, -1) && rec.shadowBlur == 1) ++highlights;
            }
        // Flags add up as 0 or 1, so bring to front wants 0 + 1 + 1 = 2 of both kinds. The totals
        // are compared, not which square a layer belongs to.
        int wantDrops = 0, wantHighlights = 0;
        for (const Square &s : squares) wantDrops += s.dropShadow, wantHighlights += s.highlight;
        EXPECT_EQ(drops, wantDrops) << c.name;
        EXPECT_EQ(highlights, wantHighlights) << c.name;
    }
    // The secondary stroke colour paints nothing.
    KesArtRecording a(32, 32, 2), b(32, 32, 2);
    cases[1].draw(*a.context, red());
    cases[1].draw(*b.context, blue());
    EXPECT_TRUE(sameBitmap(a, b));
}

TEST(KesArtSheetIconsArrange, AStretchedIconKeepsItsShadowsAtTheSmallerFactor)
{
    KesArtRecording r(64, 32);
    KSI::drawIconBringToFront(*r.context, cg::Rect(0, 0, 64, 32), KesArtSheetResizingBehaviorStretch, pt(), pb(), wt(), wb(), background());
    // The frame stretches x by 2 and y by 1, and the shadows take the smaller factor. As that is
    // exactly 1, the set can be compared without a tolerance.
    EXPECT_EQ(shadowsOf(r), (std::set<std::tuple<double, double, double>>{{1, -1, 2}, {0, -1, 1}}));
    // In design units the backplate is {3, 3, 27, 27}, one unit beyond the three squares on all
    // sides; x and width double to 6 and 54.
    kesExpectRect(r.first(Kind::Fill)->baseBounds, 6, 3, 54, 27, "backplate stretched across");
}
