/*
 * Checks the Bézier point and segment pictograms: which images are shared between calls, in what
 * order their parts are painted, and what colour shows at chosen points. Drawings go into a
 * KesArtRecording, mostly at four pixels a point so that probes can hit thin rims and dashes. The
 * selection colour is one static object, so repeated calls pass the same colour to the drawing
 * functions.
 */
#include "artwork/KesArtSheetIcons.h"

#include "KesArtSheetIconsTesting.h"

using namespace kes::icontest;

namespace {
const Color &selection() { static const Color c = rgba(0.2, 0.5, 1); return c; }
} // namespace

TEST(KesArtSheetIconsBezierPoints, ParameterlessImagesAreMadeOnceColouredOnesAnew)
{
    EXPECT_EQ(KSI::imageOfBezierIconBlank().get(), KSI::imageOfBezierIconBlank().get());
    EXPECT_EQ(KSI::imageOfBezierIconRemoveSegment().get(), KSI::imageOfBezierIconRemoveSegment().get());
    // Both returned pointers live until the whole expression ends, so the second image cannot
    // reuse the address of a freed first one and make the two look equal.
    EXPECT_NE(KSI::imageOfBezierIconRoundPoint(selection()).get(), KSI::imageOfBezierIconRoundPoint(selection()).get());
    // The blank image is a transparent picture of the same size as the others.
    const KesArtImagePtr &blank = KSI::imageOfBezierIconBlank();
    EXPECT_EQ(blank->size(), cg::Size(31, 31));
    KesArtRecording r(31, 31);
    blank->drawInRect(*r.context, cg::Rect(0, 0, 31, 31));
    EXPECT_TRUE(r.isBlank());
    KesArtRecording direct(31, 31);
    KSI::drawBezierIconBlank(*direct.context);
    // This is stricter than isBlank(): even an operation that paints nothing visible would fail
    // it.
    EXPECT_TRUE(direct.records.empty());
}

TEST(KesArtSheetIconsBezierPoints, TheRedCrossLiesUnderRemovePointsLineAndOverRemoveSegments)
{
    struct Case {
        const char *name;
        std::function<void(KesArtContext &)> draw;
        std::vector<std::pair<Kind, double>> order; // kind and line width (fills 0)
    } cases[] = {
        {"remove point", [](KesArtContext &c) { KSI::drawBezierIconRemovePoint(c, selection()); },
         {{Kind::Fill, 0}, {Kind::Fill, 0}, {Kind::Stroke, 0.8}, {Kind::Fill, 0}, {Kind::Stroke, 2}}},
        {"remove segment", [](KesArtContext &c) { KSI::drawBezierIconRemoveSegment(c); },
         {{Kind::Stroke, 1}, {Kind::Fill, 0}, {Kind::Fill, 0}}},
    };
    for (const Case &c : cases) {
        KesArtRecording r(31, 31, 4);
        c.draw(*r.context);
        // The sizes must agree before the loop below uses the index of one list on the other.
        ASSERT_EQ(r.records.size(), c.order.size()) << c.name;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(r.records[i].kind, c.order[i].first) << c.name << i;
            EXPECT_EQ(r.records[i].lineWidth, c.order[i].second) << c.name << i;
        }
        for (const KesArtRecord &rec : r.records) {
            if (rec.kind == Kind::Fill && rec.color == cg::RGBA{1, 0, 0, 1}) {
                // A bar of 21.21 turned by 45° about the centre (device pixels at 4 a point).
                EXPECT_NEAR(rec.baseBounds.midX() / 4, 15.5, 0.01) << c.name;
                // A w by h bar turned by 45° has bounds (w + h) / √2 wide. Here 21.21 + 1 gives
                // about 15.7 points, so the cross spans roughly x 7.65 to 23.35.
                EXPECT_NEAR(rec.baseBounds.size.width / 4, (21.21 + 1) * M_SQRT1_2, 1e-6) << c.name;
            }
        }
        // The line is dashed 3 on, 3 off from x = 2.
        EXPECT_GT(probe(r, 3.5, 15.5, 4).a, 0.5) << c.name;
        // The first gap runs from x 5 to 8, and 6.5 is in it while still clear of the red cross.
        // At 27.5 the dash phase is 25.5 − 4 · 6 = 1.5, which is on again.
        EXPECT_LT(probe(r, 6.5, 15.5, 4).a, 0.01) << c.name;
        EXPECT_GT(probe(r, 27.5, 15.5, 4).a, 0.5) << c.name;
    }
}

TEST(KesArtSheetIconsBezierPoints, MergePointsFadesItsOuterKnobsAsLayers)
{
    KesArtRecording r(31, 31);
    KSI::drawBezierIconMergePoints(*r.context, selection());
    // The opaque centre knob first, then the layers at 0.4 and 0.2 with two knobs each.
    ASSERT_GE(r.records.size(), 2u);
    kesExpectRect(r.records[0].bounds, 13, 13, 5, 5, "centre knob");
    EXPECT_EQ(r.records[0].layerDepth, 0);
    std::vector<double> layers;
    std::vector<double> knobsX;
    for (const KesArtRecord &rec : r.records) {
        if (rec.kind == Kind::BeginLayer) layers.push_back(rec.alpha);
        // Depth 1 selects the knobs painted inside a layer. They come in pairs about the centre
        // knob at x 13: 5 to either side in the first layer, 10 in the second.
        if (rec.kind == Kind::Fill && rec.layerDepth == 1) knobsX.push_back(rec.bounds.minX());
    }
    EXPECT_EQ(layers, (std::vector<double>{0.4, 0.2}));
    EXPECT_EQ(knobsX, (std::vector<double>{8, 18, 3, 23}));
    // A knob is white inside its rim of the colour.
    KesArtRecording k(31, 31, 4);
    KSI::drawBezierIconDuplicatePoint(*k.context, selection());
    kesExpectColor(probe(k, 15.5, 21.5, 4), cg::RGBA{1, 1, 1, 1}, "knob centre");
    kesExpectColor(probe(k, 15.5, 19.1, 4), selection()->rgba(), "knob rim");
}

TEST(KesArtSheetIconsBezierPoints, SplitSegmentAndTheOtherPictograms)
{
    KesArtRecording split(23, 15, 4);
    KSI::drawBezierIconSplitSegment(*split.context, selection());
    // The cut is probed at y 10, off the line at y 7.5, so that the line cannot decide the colour.
    kesExpectColor(probe(split, 11.5, 10, 4), cg::RGBA{1, 0, 0, 1}, "the cut");
    kesExpectColor(probe(split, 2, 7.5, 4), selection()->rgba(), "left line");
    kesExpectColor(probe(split, 7.5, 7.5, 4), cg::RGBA{1, 1, 1, 1}, "knob centre");
    // Sharp point: a square knob; round point: a round one.
    KesArtRecording sharp(31, 31, 4), round(31, 31, 4);
    KSI::drawBezierIconSharpPoint(*sharp.context, selection());
    KSI::drawBezierIconRoundPoint(*round.context, selection());
    kesExpectColor(probe(sharp, 12.3, 16.3, 4), selection()->rgba(), "square corner");
    // The same point is probed in both icons: it is near the knob's corner, which a square fills
    // and a circle leaves out.
    EXPECT_LT(probe(round, 12.3, 16.3, 4).a, 0.01);
    // The paths are black.
    kesExpectColor(probe(sharp, 7.5, 11.5, 4), cg::RGBA{0, 0, 0, 1}, "roof", 0.35);
}
