/*
 * Checks the geometry of single glyphs: their holes, outlines, backplates, shadows and the path of
 * the symbol's disc. Pixel tests draw at four pixels per point and probe in design coordinates,
 * with colours chosen so that the part under test stands out from the rest. Record tests read
 * bounds, line widths and shadows from the recorded calls and depend on the order of painting,
 * since the backplate is expected to be the first record. The last test needs no drawing and walks
 * the disc's path element by element.
 */
#include "artwork/KesArtSheetIcons.h"

#include "KesArtSheetIconsTesting.h"

using namespace kes::icontest;

namespace {
constexpr double S = 4; // probes at four pixels per point
// The utility pair is the glyph's own fill in most cases here, short enough to keep the tables of
// calls readable.
const Color &pt() { return KSI::utilityColorTop(); }
const Color &pb() { return KSI::utilityColorBottom(); }
} // namespace

TEST(KesArtSheetIconsShapes, DisclosureTrianglesOfSymbolAndShapes)
{
    for (bool disclosure : {false, true}) {
        KesArtRecording r(34, 32, S);
        KSI::drawIconSymbol(*r.context, pt(), pb(), green(), background(), disclosure);
        int painted = 0;
        // Scans the bottom right corner, 7 points wide and 4 high. At four pixels per point that
        // is x 108 to 135 and y 0 to 15, and the triangle's probe at (30.5, 2.5) lies inside it.
        for (int y = 0; y < int(4 * S); ++y)
            for (int x = int(27 * S); x < int(34 * S); ++x)
                if (r.at(x, y).a > 0.01) ++painted;
        if (disclosure) {
            // The triangle takes the secondary colour, passed as green so that it cannot be
            // mistaken for the glyph's fill.
            kesExpectColor(probe(r, 30.5, 2.5, S), green()->rgba(), "triangle");
        } else {
            EXPECT_EQ(painted, 0) << "the triangle's area stays empty";
        }
    }
    // The shapes icon has no switch: its triangle is always there.
    KesArtRecording shapes(42, 32, S);
    KSI::drawIconShapes(*shapes.context, pt(), pb(), green(), background());
    kesExpectColor(probe(shapes, 38.5, 2.5, S), green()->rgba(), "shapes triangle");
}

TEST(KesArtSheetIconsShapes, HolesShowWhatLiesUnderThem)
{
    // An opaque backplate so that what shows through a hole is plainly it.
    struct Case {
        const char *name;
        std::function<void(KesArtContext &)> draw;
        cg::Point hole;
        // The text counter is the one case that stays transparent: its backplate is a stroke along
        // the letter and does not reach the middle of the counter, while the others have something
        // opaque behind the hole.
        std::optional<cg::RGBA> shows; // none: transparent
        cg::Point solid;               // a point of the glyph's own fill
    } cases[] = {
        {"Scroll capsule", [](KesArtContext &c) { KSI::drawIconScroll(c, pt(), pb(), red()); }, {22, 20}, red()->rgba(), {12, 20}},
        {"Scene plus", [](KesArtContext &c) { KSI::drawIconScene(c, pt(), pb(), green(), red()); }, {16, 15}, red()->rgba(), {9, 20}},
        {"Scene plus arm", [](KesArtContext &c) { KSI::drawIconScene(c, pt(), pb(), green(), red()); }, {13, 15}, red()->rgba(), {9, 8}},
        {"Text counter", [](KesArtContext &c) { KSI::drawIconText(c, pt(), pb(), red()); }, {16.6, 17}, std::nullopt, {7, 4.5}},
        {"Shapes square", [](KesArtContext &c) { KSI::drawIconShapes(c, pt(), pb(), green(), red()); }, {17, 21}, red()->rgba(), {22, 15}},
        {"Shapes circle", [](KesArtContext &c) { KSI::drawIconShapes(c, pt(), pb(), green(), red()); }, {27, 11}, red()->rgba(), {22, 6}},
        {"Symbol arrow", [](KesArtContext &c) { KSI::drawIconSymbol(c, pt(), pb(), green(), red(), false); }, {24, 13.3},
         red()->rgba(), {10, 22}},
        {"Bezier slit", [](KesArtContext &c) { KSI::drawIconBezier(c, pt(), pb(), green(), blue(), red()); }, {18.5, 14.5}, red()->rgba(),
         {16, 18}},
    };
    for (const Case &c : cases) {
        // Sized for the widest glyph in the table, Shapes with 42 points; narrower ones leave the
        // right side empty.
        KesArtRecording r(42, 32, S);
        c.draw(*r.context);
        const cg::RGBA seen = probe(r, c.hole.x, c.hole.y, S);
        if (c.shows)
            kesExpectColor(seen, *c.shows, c.name);
        else
            EXPECT_LT(seen.a, 0.01) << c.name;
        // The utility pair's green runs from 0.82 at the top to 0.733 at the bottom, so 0.3 leaves
        // ample room for the gradient. The probe proves that the hole was not found merely because
        // the glyph is absent.
        EXPECT_GT(probe(r, c.solid.x, c.solid.y, S).g, 0.3) << c.name << ": the glyph itself";
    }
}

TEST(KesArtSheetIconsShapes, BezierKnobsAreBlackWhateverTheColours)
{
    // One colour fills all five parameters, so a black knob cannot have come from an argument.
    for (const Color &c : {red(), KesArtColor::white(), KSI::toolColorTop()}) {
        KesArtRecording r(32, 32, S);
        KSI::drawIconBezier(*r.context, c, c, c, c, c);
        kesExpectColor(probe(r, 3.5, 13.5, S), cg::RGBA{0, 0, 0, 1}, "left knob");
        kesExpectColor(probe(r, 18.5, 28.5, S), cg::RGBA{0, 0, 0, 1}, "top knob");
        // Only the rims take the secondary top colour.
        kesExpectColor(probe(r, 3.5, 15.45, S), c->rgba(), "rim");
    }
    // The silhouette behind it all spans x 0.25 to 27 and y 2 to 31.75.
    KesArtRecording r(32, 32, S);
    // With the other four colours clear only the backplate and the black knobs are left, and the
    // scan below counts both, as it looks at alpha and not at colour.
    KSI::drawIconBezier(*r.context, clear(), clear(), clear(), clear(), red());
    // The extents start inverted, so the first opaque pixel sets all four. If nothing were painted
    // they would stay inverted and the checks below would fail.
    int x0 = r.width(), x1 = -1, y0 = r.height(), y1 = -1;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.at(x, y).a > 0.5) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_NEAR(x0 / S, 0.25, 0.25);
    // x1 is the index of the last opaque pixel, whose right edge is at x1 + 1. The tolerance of
    // 0.25 is one pixel at four pixels per point.
    EXPECT_NEAR((x1 + 1) / S, 27, 0.25);
    EXPECT_NEAR(y0 / S, 2, 0.25);
    EXPECT_NEAR((y1 + 1) / S, 31.75, 0.25);
}

TEST(KesArtSheetIconsShapes, ShadowsScaleWithTheFrameButNotInTheFrameIcon)
{
    // The Frame icon has no frame form: a caller's scale leaves its highlight at (0, −1)/1.
    KesArtRecording frame(64, 64);
    frame.context->scale(2, 2);
    KSI::drawIconFrame(*frame.context, pt(), pb(), KSI::iconNeutralTopColor(), KSI::iconNeutralBottomColor());
    // Shadow offsets and blurs do not follow the context's transform, so a drawing that wants them
    // scaled has to multiply them itself, as the frame forms below do.
    EXPECT_EQ(shadowsOf(frame), (std::set<std::tuple<double, double, double>>{{0, -1, 1}}));

    // The scene's fold casts (0, −1)/2, scaled by the frame; its highlight (0, −1)/1 likewise.
    KesArtRecording scene(64, 64);
    KSI::drawIconScene(*scene.context, cg::Rect(0, 0, 64, 64), KesArtSheetResizingBehaviorAspectFit, pt(), pb(), green(), background());
    // 64 / 32 gives a factor of 2: the fold's (0, −1)/2 becomes (0, −2)/4 and the highlight's (0,
    // −1)/1 becomes (0, −2)/2.
    EXPECT_EQ(shadowsOf(scene), (std::set<std::tuple<double, double, double>>{{0, -2, 4}, {0, -2, 2}}));

    // The pill's label casts the highlight with the smaller factor: stretched to 284 × 32 that is 1.
    for (const auto &[h, scale] : {std::pair{32.0, 1.0}, std::pair{64.0, 2.0}}) {
        // The design size is 142 × 32. A pill of 284 × 32 has factors 2 and 1, of which 1 is used;
        // at 284 × 64 both are 2.
        KesArtRecording pill(284, int(h));
        KSI::drawCanvas1(*pill.context, cg::Rect(0, 0, 284, h), KesArtSheetResizingBehaviorStretch, pt(), pb());
        const KesArtRecord *text = pill.first(Kind::Text);
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->shadowed);
        EXPECT_EQ(text->shadowOffset, cg::Size(0, -scale));
        EXPECT_EQ(text->shadowBlur, scale);
        EXPECT_EQ(text->text->string(), QStringLiteral("Edit Animation"));
        // Drawn centred in (0, −1, 142, 28) and moved up by 2.5, scaled with the pill.
        EXPECT_NEAR(text->textRect.minY() + text->textRect.size.height / 2, -1 + 14 + 2.5, 1e-9);
        // The width follows the horizontal factor in both rounds, 142 × 2 = 284, although the
        // shadow's scale differs between them.
        EXPECT_NEAR(text->baseBounds.size.width, 284, 1e-9);
    }
}

TEST(KesArtSheetIconsShapes, BackplatesAndGlyphsFollowTheirOutlines)
{
    struct Case {
        const char *name;
        std::function<void(KesArtContext &)> draw;
        // Filled backplates reach one point past the glyph on each side, as 3 to 29 around 4 to
        // 28. Star, polygon and text get theirs from a stroke 3 wide instead.
        Kind backplateKind;
        cg::Rect backplate, glyph; // the backplate's and the gradient's bounds
        double lineWidth;
    } cases[] = {
        {"Rectangle", [](KesArtContext &c) { KSI::drawIconRectangle(c, pt(), pb(), background()); }, Kind::Fill, {3, 3, 26, 26},
         {4, 4, 24, 24}, 0},
        {"Oval", [](KesArtContext &c) { KSI::drawIconOval(c, pt(), pb(), background()); }, Kind::Fill, {3, 3, 26, 26}, {4, 4, 24, 24}, 0},
        {"Star", [](KesArtContext &c) { KSI::drawIconStar(c, pt(), pb(), background()); }, Kind::Stroke, {4.94, 4.83, 23.17, 22.09},
         {3.9, 4.03, 25.2, 23.97}, 3},
        {"Polygon", [](KesArtContext &c) { KSI::drawIconPolygon(c, pt(), pb(), background()); }, Kind::Stroke, {4.23, 4.54, 24.02, 22.86},
         {3.65, 4.03, 25.2, 23.97}, 3},
        {"Text", [](KesArtContext &c) { KSI::drawIconText(c, pt(), pb(), background()); }, Kind::Stroke, {5.7, 4.44, 21.61, 23.06},
         {5, 4, 23, 24}, 3},
        {"Scroll", [](KesArtContext &c) { KSI::drawIconScroll(c, pt(), pb(), background()); }, Kind::Fill, {6, 3, 20, 26}, {7, 4, 18, 24}, 0},
        {"Symbol", [](KesArtContext &c) { KSI::drawIconSymbol(c, pt(), pb(), green(), background(), true); }, Kind::Fill, {4, 3, 26, 26},
         {5, 4, 24, 24}, 0},
    };
    for (const Case &c : cases) {
        KesArtRecording r(34, 32);
        c.draw(*r.context);
        ASSERT_FALSE(r.records.empty()) << c.name;
        // The backplate must be painted before the glyph, or it would cover it; hence the first
        // record is the one to check.
        const KesArtRecord &first = r.records.front();
        EXPECT_EQ(first.kind, c.backplateKind) << c.name;
        EXPECT_EQ(first.color, background()->rgba()) << c.name;
        EXPECT_EQ(first.lineWidth, c.lineWidth) << c.name;
        // Filled plates have whole-number bounds and are held to them closely. The bounds of the
        // stroked outlines are given to two decimals, so they need a tolerance just over 0.01.
        if (c.backplateKind == Kind::Fill) kesExpectRect(first.bounds, c.backplate, std::string(c.name) + " backplate", 1e-6);
        else kesExpectRect(first.bounds, c.backplate, std::string(c.name) + " backplate", 0.011);
        const KesArtRecord *g = r.first(Kind::Gradient);
        ASSERT_TRUE(g) << c.name;
        kesExpectRect(g->bounds, c.glyph, std::string(c.name) + " glyph", 0.011);
        // At −90 degrees the gradient runs downward, which puts its first colour at the top.
        EXPECT_EQ(g->angle, -90) << c.name;
    }
    // The text's backplate is stroked at 80 %, the star's at full opacity.
    KesArtRecording text(32, 32), star(32, 32);
    KSI::drawIconText(*text.context, pt(), pb(), background());
    KSI::drawIconStar(*star.context, pt(), pb(), background());
    EXPECT_NEAR(text.records.front().alpha, 0.8, 1e-12);
    EXPECT_NEAR(star.records.front().alpha, 1, 1e-12);
}

#include "artwork/KesArtSheetIconsSteps.h"

TEST(KesArtSheetIconsShapes, TheSymbolDiscIsFourQuarterCurvesWithThreeArrowHoles)
{
    const cg::PathRef disc = kes::icons::symbolDisc(cg::Point(17, 16));
    const auto &e = disc->elements();
    ASSERT_GE(e.size(), 6u);
    EXPECT_EQ(e[0].type, cg::PathElementType::MoveToPoint);
    // The disc has radius 12 and starts at 45 degrees: 12 × 0.7071 = 8.485, so the first point is
    // (17 + 8.485, 16 + 8.485).
    EXPECT_NEAR(e[0].points[0].x, 25.49, 0.005);
    EXPECT_NEAR(e[0].points[0].y, 24.49, 0.005);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(e[i].type, cg::PathElementType::AddCurveToPoint) << i;
    EXPECT_EQ(e[5].type, cg::PathElementType::CloseSubpath);
    // Contours by their signed areas (y up: positive is counter-clockwise) and bounds.
    const cg::PathRef flat = disc->copyByFlattening(0.01);
    std::vector<double> areas;
    std::vector<cg::Rect> bounds;
    std::vector<cg::Point> ring;
    // Closes off the contour collected so far. The call at the very first move finds an empty ring
    // and records nothing.
    const auto finish = [&] {
        if (ring.size() < 3) return;
        double a = 0;
        cg::Rect box = cg::Rect::null();
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const cg::Point p = ring[i], q = ring[(i + 1) % ring.size()];
            // Shoelace sum: the cross products of neighbouring points add up to twice the signed
            // area, which is why it is halved below. The modulo joins the last point back to the
            // first.
            a += p.x * q.y - q.x * p.y;
            box = box.unionWith(cg::Rect(p.x, p.y, 0, 0));
        }
        areas.push_back(a / 2);
        bounds.push_back(box);
        ring.clear();
    };
    for (const cg::PathElement &el : flat->elements()) {
        if (el.type == cg::PathElementType::MoveToPoint) finish();
        // After flattening, a move or a line has its single point at index 0; a close carries no
        // point to collect.
        if (el.type != cg::PathElementType::CloseSubpath) ring.push_back(el.points[0]);
    }
    // No further move follows the last contour, so it has to be finished by hand.
    finish();
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_LT(areas[0], 0); // the disc, clockwise
    const cg::Rect arrows[3] = {{12.28, 18.6, 9.9, 5.78}, {8.28, 10, 7.74, 8.08}, {17.1, 7.68, 7.75, 10.44}};
    for (int i = 0; i < 3; ++i) {
        // The arrows wind against the disc. Under the nonzero rule the windings cancel to 0 inside
        // them, which makes them holes; an arrow turned the same way as the disc would be filled
        // in.
        EXPECT_GT(areas[i + 1], 0) << "arrow " << i;
        kesExpectRect(bounds[i + 1], arrows[i], "arrow", 0.01);
    }
}
