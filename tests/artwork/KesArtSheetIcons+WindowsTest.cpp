#include "artwork/KesArtSheetIcons.h"

#include "KesArtSheetIconsTesting.h"

using namespace kes::icontest;

namespace {
const Color &ut() { return KSI::utilityColorTop(); }
const Color &wt() { return KSI::iconWarmNeutralTopColor(); }
const Color &wb() { return KSI::iconWarmNeutralBottomColor(); }

// What a drawing painted, without its colours: kind, place, width, opacity and shadow of each record.
std::vector<std::string> shapeOf(const KesArtRecording &r)
{
    std::vector<std::string> out;
    for (const KesArtRecord &rec : r.records) {
        char line[200];
        std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f %.4f w%.2f a%.2f d%d s%d %.2f %.2f %.2f", int(rec.kind), rec.bounds.minX(),
                      rec.bounds.minY(), rec.bounds.size.width, rec.bounds.size.height, rec.lineWidth, rec.alpha, rec.layerDepth,
                      int(rec.shadowed), rec.shadowOffset.width, rec.shadowOffset.height, rec.shadowBlur);
        out.push_back(line);
    }
    return out;
}
} // namespace

TEST(KesArtSheetIconsWindows, ExportsCastShadowFallsOnlyInsideTheTray)
{
    // Only the arrow's colour and the shadow are visible: tray and backplate clear.
    KesArtRecording r(32, 64, 4);
    KSI::drawIconExport(*r.context, KesArtColor::white(), clear(), clear(), clear());
    // The shadow of the arrow's copy, 21 lower, beside the shaft inside the tray ...
    EXPECT_GT(probe(r, 18, 19, 4).a, 0.3);
    EXPECT_LT(probe(r, 18, 19, 4).r, 0.05);
    // ... but nothing of it above the tray, and nothing of the copy itself.
    EXPECT_LT(probe(r, 18, 22.5, 4).a, 0.01);
    for (double y : {34.0, 40.0, 46.0}) EXPECT_LT(probe(r, 16, y, 4).a, 0.01) << y;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const double px = (x + 0.5) / 4, py = (y + 0.5) / 4;
            const bool inTray = px > 6 && px < 26 && py > 3 && py < 21;
            const bool onArrow = px > 10.5 && px < 21.5 && py > 12 && py < 31.5;
            if (!inTray && !onArrow) {
                ASSERT_LT(r.at(x, y).a, 0.01) << px << "," << py;
            }
        }
    // Stretched into 64 × 32 the cast shadow keeps (0, −21)/1.5: the smaller factor is 1.
    KesArtRecording wide(64, 32);
    KSI::drawIconExport(*wide.context, cg::Rect(0, 0, 64, 32), KesArtSheetResizingBehaviorStretch, ut(), wt(), wb(), background());
    EXPECT_TRUE(shadowsOf(wide).count({0, -21, 1.5}));
}

TEST(KesArtSheetIconsWindows, HistoryAndLayersDifferOnlyInTheirColours)
{
    const Color tt = KSI::toolColorTop(), tb = KSI::toolColorBottom();
    struct Case {
        const char *name;
        std::function<void(KesArtContext &, const Color &, const Color &)> draw;
    } cases[] = {
        {"history", [](KesArtContext &c, const Color &t, const Color &b) { KSI::drawIconHistory(c, t, b, t, b, background()); }},
        {"layers", [](KesArtContext &c, const Color &t, const Color &b) { KSI::drawIconLayers(c, t, b, background()); }},
    };
    for (const Case &c : cases) {
        KesArtRecording warm(32, 32), tool(32, 32);
        c.draw(*warm.context, wt(), wb());
        c.draw(*tool.context, tt, tb);
        EXPECT_EQ(shapeOf(warm), shapeOf(tool)) << c.name;
        EXPECT_FALSE(sameBitmap(warm, tool)) << c.name;
        // The backplate stays where the colours go.
        kesExpectColor(warm.at(16, 2), tool.at(16, 2), std::string(c.name) + " backplate", 0.001);
    }
    // Layers: the middle and top tiles cast (0, −1)/2, the bottom one none.
    KesArtRecording layers(32, 32);
    KSI::drawIconLayers(*layers.context, tt, tb, background());
    int dropped = 0;
    for (const KesArtRecord &rec : layers.records)
        if (rec.kind == Kind::BeginLayer && rec.shadowOffset == cg::Size(0, -1) && rec.shadowBlur == 2) ++dropped;
    EXPECT_EQ(dropped, 2);
}

TEST(KesArtSheetIconsWindows, TheZoomControlsPieces)
{
    struct Case {
        const char *name;
        std::function<void(KesArtContext &)> draw;
        cg::Rect backplate, bar;
        int texts;
    } cases[] = {
        {"out", [](KesArtContext &c) { KSI::drawIconZoomOut(c, background()); }, {10, 4, 24, 24}, {11, 5, 22, 22}, 0},
        {"in", [](KesArtContext &c) { KSI::drawIconZoomIn(c, background()); }, {-2, 4, 24, 24}, {-1, 5, 22, 22}, 0},
        {"to", [](KesArtContext &c) { KSI::drawIconZoomTo(c, background(), QStringLiteral("100%")); }, {0, 4, 44, 24}, {0, 5, 44, 22}, 1},
        {"to, empty", [](KesArtContext &c) { KSI::drawIconZoomTo(c, background(), QString()); }, {0, 4, 44, 24}, {0, 5, 44, 22}, 0},
        {"to, missing", [](KesArtContext &c) { KSI::drawIconZoomTo(c, background(), std::nullopt); }, {0, 4, 44, 24}, {0, 5, 44, 22}, 0},
    };
    for (const Case &c : cases) {
        // Painted where the caller translated to, at design size.
        KesArtRecording r(80, 40);
        r.context->translate(10, 3);
        c.draw(*r.context);
        const auto fills = r.of(Kind::Fill);
        ASSERT_GE(fills.size(), 2u) << c.name;
        kesExpectRect(fills[0].bounds, c.backplate, std::string(c.name) + " backplate");
        kesExpectRect(fills[0].baseBounds, c.backplate.offsetBy(10, 3), std::string(c.name) + " translated");
        EXPECT_EQ(fills[0].color, background()->rgba()) << c.name;
        kesExpectRect(fills[1].bounds, c.bar, std::string(c.name) + " bar");
        EXPECT_EQ(fills[1].color, (cg::RGBA{0.17, 0.17, 0.17, 1})) << c.name;
        EXPECT_EQ(int(r.of(Kind::Text).size()), c.texts) << c.name;
        // Out and in carry their sign in the warm neutral bottom colour; "to" paints nothing else.
        EXPECT_EQ(fills.size(), c.texts || std::string(c.name).rfind("to", 0) == 0 ? 2u : 3u) << c.name;
        if (fills.size() == 3) {
            EXPECT_EQ(fills[2].color, wb()->rgba()) << c.name;
        }
    }
    KesArtRecording r(44, 32);
    KSI::drawIconZoomTo(*r.context, background(), QStringLiteral("75%"));
    const KesArtRecord *text = r.first(Kind::Text);
    ASSERT_TRUE(text);
    kesExpectRect(text->textRect, 0, 8, 44, 19, "title");
    EXPECT_EQ(text->text->string(), QStringLiteral("75%"));
}

TEST(KesArtSheetIconsWindows, HandoffAndTheSimulatorsParts)
{
    // Handoff paints at the translated origin with its shadows unscaled.
    KesArtRecording handoff(64, 64);
    handoff.context->translate(20, 10);
    handoff.context->scale(2, 2);
    KSI::drawIconHandoff(*handoff.context, wt(), wb(), green(), red());
    kesExpectRect(handoff.records.front().baseBounds, 20 + 10, 10 + 6, 44, 52, "backplate");
    EXPECT_EQ(shadowsOf(handoff), (std::set<std::tuple<double, double, double>>{{0, -1, 2}, {0, -1, 1}}));
    // Its chevrons are holes through which the backplate shows; the fold takes the secondary top colour.
    KesArtRecording h(32, 32, 4);
    KSI::drawIconHandoff(*h.context, wt(), wb(), green(), red());
    kesExpectColor(probe(h, 19.5, 13.5, 4), red()->rgba(), "right chevron");
    kesExpectColor(probe(h, 12, 13.5, 4), red()->rgba(), "left chevron");
    kesExpectColor(probe(h, 21.5, 23.5, 4), green()->rgba(), "fold");

    // The simulator's ring is a band 2 wide between radii 11 and 13 over a backplate annulus of 10 to 14.
    KesArtRecording sim(32, 32, 4);
    KSI::drawIconSimulator(*sim.context, ut(), KSI::utilityColorBottom(), green(), green(), red());
    kesExpectColor(probe(sim, 16 + 12, 16, 4), green()->rgba(), "ring");
    kesExpectColor(probe(sim, 16 + 10.5, 16, 4), red()->rgba(), "backplate inside the ring");
    EXPECT_LT(probe(sim, 16, 16 + 8, 4).a, 0.01);
}

TEST(KesArtSheetIconsWindows, MirrorsActiveColourChangesOnlyTheSignal)
{
    KesArtRecording idle(32, 32, 4), active(32, 32, 4);
    KSI::drawIconMirror(*idle.context, ut(), wt(), wb(), background());
    KSI::drawIconMirror(*active.context, KSI::activeMirrorTopColor(), wt(), wb(), background());
    EXPECT_EQ(shapeOf(idle), shapeOf(active));
    // The device and its screen are the same; the dot of the signal is not.
    kesExpectColor(probe(idle, 22, 16, 4), probe(active, 22, 16, 4), "screen", 0.001);
    kesExpectColor(probe(idle, 29.5, 20, 4), probe(active, 29.5, 20, 4), "device", 0.001);
    kesExpectColor(probe(active, 3.8, 16, 4), KSI::activeMirrorTopColor()->rgba(), "signal dot");
}

TEST(KesArtSheetIconsWindows, TheCloudsPuffs)
{
    // Flat bottom: the base row y 6 to 7 across x 7 to 25 in the cloud bottom colour.
    KesArtRecording r(32, 32, 4);
    KSI::drawCloud(*r.context, clear(), green(), blue());
    kesExpectColor(probe(r, 16, 6.5, 4), blue()->rgba(), "base");
    // The middle puff's top shows the gradient's top colour, greener than its bottom.
    EXPECT_GT(probe(r, 18.5, 25, 4).g, probe(r, 18.5, 10, 4).g);
    EXPECT_LT(probe(r, 16, 27, 4).a, 0.01);
    // No highlight anywhere in the cloud.
    EXPECT_TRUE(shadowsOf(r).empty());
}
