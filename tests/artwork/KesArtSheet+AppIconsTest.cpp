/*
 * Draws the application, document and mirror icons and the signatures into recordings, and checks
 * them in two ways: by the recorded gradients, fills and layers, and by the pixels that came out.
 * The records give exact geometry, shadow values and drawing order, and several checks pick a
 * record by its index in that order. The pixels confirm what compositing makes of them. Most
 * recordings have the size of the design, so that probe coordinates are design coordinates with y
 * from the bottom.
 */
#include "artwork/KesArtSheet.h"

#include "KesArtRecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using K = KesArtRecord::Kind;
using S = KesArtSheet;
constexpr double exact = 1e-9;
const cg::RGBA emblemLight{0.31, 0.321, 0.365, 1}, emblemDark{0.063, 0.067, 0.078, 1};

// Keeps the drawing order, which the tests rely on when they index the result. Layers begun
// without a shadow, such as the one for the mark, are left out.
std::vector<KesArtRecord> shadowedLayers(const KesArtRecording &r)
{
    std::vector<KesArtRecord> out;
    for (const KesArtRecord &layer : r.of(K::BeginLayer))
        if (layer.shadowed) out.push_back(layer);
    return out;
}

} // namespace

TEST(KesArtSheetAppIcons, ApplicationIconTileEmblemAndMark)
{
    KesArtRecording full(1024, 1024);
    S::drawTirraIconUniversal(*full.context, false);
    const auto ramps = full.of(K::Gradient);
    // The tile's gradient comes first and the emblem's second; the indexes below depend on this
    // order.
    ASSERT_EQ(ramps.size(), 2u);
    // The tile's shadow is cast by its layer as a whole.
    const auto layers = shadowedLayers(full);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].shadowOffset, cg::Size(0, -16));
    EXPECT_EQ(layers[0].shadowBlur, 24);
    kesExpectColor(layers[0].shadowColor, {0, 0, 0, 0.5}, "tile shadow", 1e-12);
    EXPECT_EQ(ramps[0].angle, -90);
    EXPECT_EQ(ramps[1].angle, 120);
    // The outlines start just right of their top vertices and run counter-clockwise.
    EXPECT_NEAR(ramps[0].elements[0].points[0].x, 567.13, 0.01);
    EXPECT_NEAR(ramps[0].elements[0].points[0].y, 960.26, 0.01);
    EXPECT_NEAR(ramps[1].elements[0].points[0].x, 539.87, 0.01);
    EXPECT_NEAR(ramps[1].elements[0].points[0].y, 736.37, 0.01);
    // The recorded elements are replayed into paths so that pathBoundingBox can measure each
    // outline as a whole.
    cg::MutablePath tile, emblem;
    for (const auto *elements : {&ramps[0].elements, &ramps[1].elements}) {
        // The address of the element list tells which of the two paths is being rebuilt.
        cg::MutablePath &path = elements == &ramps[0].elements ? tile : emblem;
        for (const cg::PathElement &e : *elements) switch (e.type) {
            case cg::PathElementType::MoveToPoint: path.moveTo(e.points[0]); break;
            case cg::PathElementType::AddLineToPoint: path.lineTo(e.points[0]); break;
            case cg::PathElementType::AddCurveToPoint: path.curveTo(e.points[0], e.points[1], e.points[2]); break;
            case cg::PathElementType::CloseSubpath: path.closeSubpath(); break;
            default: break;
            }
    }
    const cg::Rect tileBounds = tile.copy()->pathBoundingBox(), emblemBounds = emblem.copy()->pathBoundingBox();
    // Sizes are written as far edge minus near edge: the tile runs from x 96.01 to 927.40, a width
    // of 831.39.
    kesExpectRect(tileBounds, 96.01, 51.00, 927.40 - 96.01, 973.51 - 51.00, "tile bounds", 0.01);
    kesExpectRect(emblemBounds, 320.52, 284.59, 720.00 - 320.52, 743.00 - 284.59, "emblem bounds", 0.01);

    // The 120° rule: light on the right face, dark on the top face.
    kesExpectColor(full.at(616, 452), emblemLight, "right face", 0.01);
    kesExpectColor(full.at(512, 632), emblemDark, "top face", 0.01);

    // The mark: black at 40 % composited as one layer, its ink within its box on the right face.
    const auto begun = full.of(K::BeginLayer);
    // The tile's layer is begun first and the mark's second, so index 1 is the mark.
    ASSERT_EQ(begun.size(), 2u);
    EXPECT_NEAR(begun[1].alpha, 0.4, 1e-12);
    // The null rectangle adds nothing to a union, whereas a zero rectangle would pull the origin
    // into the result.
    cg::Rect ink = cg::Rect::null();
    int outlines = 0;
    for (const KesArtRecord &fill : full.of(K::Fill)) {
        // The fills are opaque black inside the layer, and the 40 % is applied once to the
        // finished layer. Outlines that overlap therefore do not darken the emblem twice.
        EXPECT_EQ(fill.layerDepth, 1);
        EXPECT_EQ(fill.color, (cg::RGBA{0, 0, 0, 1}));
        ink = ink.unionWith(fill.baseBounds);
        ++outlines;
    }
    EXPECT_EQ(outlines, 19);
    kesExpectRect(ink, 604.24, 343.04, 706.88 - 604.24, 439.10 - 343.04, "the mark's ink", 1e-6);
    // Where the ink is, the emblem shows through at 60 %: never darker than one layer of black at 40 %.
    double darkest = 1;
    // The loops cover the pixels that the ink box touches, 604 to 706 across and 343 to 439 up.
    // One layer leaves a red of 0.31 × 0.6 = 0.186; black applied twice at 40 % would leave about
    // 0.112 and fail.
    for (int y = 343; y < 440; ++y)
        for (int x = 604; x < 707; ++x) darkest = std::min(darkest, full.at(x, y).r);
    EXPECT_NEAR(darkest, emblemLight.r * 0.6, 0.01);

    // Blank: the tile and its shadow only.
    KesArtRecording blank(1024, 1024);
    S::drawTirraIconUniversal(*blank.context, true);
    EXPECT_EQ(blank.of(K::Gradient).size(), 1u);
    EXPECT_TRUE(blank.of(K::Fill).empty());
    EXPECT_EQ(blank.of(K::BeginLayer).size(), 1u);
    // The same pixel showed the emblem's right face in the full icon; here it shows the tile.
    kesExpectColor(blank.at(616, 452), {0.96, 0.96, 0.97, 1}, "no emblem", 0.02);
}

TEST(KesArtSheetAppIcons, SignaturesNineteenOutlinesWithinTheirBoxes)
{
    // The edges of one outline in design points, then its numbers of curves and straight lines.
    // The rows follow the drawing order, since the fills are matched to them by index.
    struct Box {
        double x0, y0, x1, y1;
        int curves, lines;
    } boxes[] = {
        {14.47, 10.62, 24.35, 31.43, 12, 0}, {18.17, 17.02, 28.17, 35.10, 35, 0}, {23.62, 23.37, 24.35, 24.25, 12, 0},
        {26.06, 20.16, 30.91, 31.15, 35, 0}, {30.71, 23.31, 34.63, 25.79, 32, 0}, {35.58, 27.68, 37.40, 33.02, 24, 0},
        {35.84, 26.00, 44.08, 32.08, 38, 1}, {36.06, 26.05, 37.15, 26.98, 4, 2},  {34.07, 32.68, 37.32, 44.08, 24, 0},
        {33.22, 33.82, 46.89, 44.62, 47, 3}, {46.46, 43.52, 48.21, 48.07, 25, 3}, {40.02, 44.75, 53.34, 53.55, 14, 2},
        {48.83, 44.91, 51.40, 52.11, 4, 2},  {50.12, 45.14, 54.44, 50.87, 68, 3}, {3.35, 5.52, 12.89, 23.02, 81, 3},
        {3.12, 7.83, 20.85, 29.43, 22, 0},   {12.38, 18.94, 16.07, 23.37, 20, 0}, {16.68, 23.43, 18.62, 25.76, 10, 0},
        {16.25, 24.85, 28.09, 42.64, 10, 0},
    };
    // At 4 pixels per point the bitmap is 236 × 228, while the recorded bounds stay in points.
    KesArtRecording r(59, 57, 4);
    S::drawSignatures(*r.context);
    const auto fills = r.of(K::Fill);
    ASSERT_EQ(fills.size(), 19u);
    int curves = 0, lines = 0;
    for (std::size_t i = 0; i < fills.size(); ++i) {
        const Box &box = boxes[i];
        const std::string name = "outline " + std::to_string(i + 1);
        EXPECT_EQ(fills[i].color, (cg::RGBA{0, 0, 0, 1})) << name;
        kesExpectRect(fills[i].bounds, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0, name, 1e-9);
        int c = 0, l = 0, moves = 0, closes = 0;
        for (const cg::PathElement &e : fills[i].elements) {
            // Each comparison adds 1 when it holds and 0 otherwise.
            c += e.type == cg::PathElementType::AddCurveToPoint;
            l += e.type == cg::PathElementType::AddLineToPoint;
            moves += e.type == cg::PathElementType::MoveToPoint;
            closes += e.type == cg::PathElementType::CloseSubpath;
        }
        EXPECT_EQ(c, box.curves) << name;
        EXPECT_EQ(l, box.lines) << name;
        EXPECT_EQ(moves, 1) << name << ": one contour";
        EXPECT_EQ(closes, 1) << name;
        curves += c;
        lines += l;
    }
    EXPECT_EQ(curves, 517);
    EXPECT_EQ(lines, 19);
    // Ink only inside the mark's box (3.12, 5.52)–(54.44, 53.55).
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            if (r.at(x, y).a > 0) {
                // A pixel passes if it touches the box at all, which leaves room for antialiased
                // edges. The left edge lies at 3.12 × 4 = 12.48, so column 12, ending at 13, is
                // the first allowed; the right edge at 217.76 makes column 217 the last.
                ASSERT_GE(x + 1, 3.12 * 4);
                ASSERT_LE(x, 54.44 * 4);
                ASSERT_GE(y + 1, 5.52 * 4);
                ASSERT_LE(y, 53.55 * 4);
            }
    EXPECT_FALSE(r.isBlank());
}

TEST(KesArtSheetAppIcons, EmbeddedIconsScaleTheirShadowsByTheirOwnFrameOnly)
{
    KesArtRecording document(1024, 1024);
    S::drawTirraDocumentIcon(*document.context);
    auto layers = shadowedLayers(document);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].shadowOffset, cg::Size(0, -9)) << "the page";
    EXPECT_EQ(layers[0].shadowBlur, 13);
    kesExpectColor(layers[0].shadowColor, {0, 0, 0, 0.394}, "page shadow", 1e-12);
    // The tile's own shadow values, 16 down and blur 24, times 538 / 1024 give 8.40625 and
    // 12.609375. Both are exact in binary, so plain equality is enough.
    EXPECT_EQ(layers[1].shadowOffset, cg::Size(0, -8.40625)) << "the embedded tile, 538 / 1024";
    EXPECT_EQ(layers[1].shadowBlur, 12.609375);
    // Stays empty when no fill has a shadow, which the assertion below catches; with several, the
    // last one would be kept.
    std::optional<KesArtRecord> fold;
    for (const KesArtRecord &fill : document.of(K::Fill))
        if (fill.shadowed) fold = fill;
    ASSERT_TRUE(fold);
    EXPECT_EQ(fold->shadowOffset, cg::Size(1, -275));
    EXPECT_EQ(fold->shadowBlur, 8);
    // The shape lies wholly above the 1024 high design, and its shadow is what reaches the page:
    // moved 1 right and 275 down, it covers about x 662 to 882 and y 755 to 981. The fold probe at
    // (700, 800) falls within that area.
    kesExpectRect(fold->bounds, 661, 1030, 220, 226, "the shape above the design", exact);
    kesExpectColor(document.at(200, 100), {0.31, 0.321, 0.365, 1}, "the page", 0.01);
    kesExpectColor(document.at(700, 800), {0.502, 0.514, 0.569, 1}, "the fold", 0.01);

    KesArtRecording mirror(1024, 1024);
    S::drawTirraMirrorIcon(*mirror.context);
    layers = shadowedLayers(mirror);
    ASSERT_EQ(layers.size(), 1u);
    // The 77 % reduction checked below changes the tile's geometry but not its shadow, which keeps
    // the full design values.
    EXPECT_EQ(layers[0].shadowOffset, cg::Size(0, -16)) << "drawn into its own design rectangle";
    EXPECT_EQ(layers[0].shadowBlur, 24);
    // The tile itself is drawn at 77 % about (512.43, 511.75).
    const cg::Rect tile = mirror.of(K::Gradient)[1].bounds;
    // Scales a coordinate about a fixed centre: a left edge at 96.01 moves to 512.43 − 416.42 ×
    // 0.77, about 191.79.
    const auto about = [](double v, double c) { return c + (v - c) * 0.77; };
    kesExpectRect(mirror.of(K::Gradient)[1].baseBounds, about(tile.minX(), 512.43), about(tile.minY(), 511.75), tile.size.width * 0.77,
                  tile.size.height * 0.77, "tile at 77 %", 1e-6);
    kesExpectColor(mirror.at(5, 1020), {0.063, 0.067, 0.078, 1}, "darkest at the top", 0.01);
    kesExpectColor(mirror.at(5, 3), {0.141, 0.149, 0.169, 1}, "lighter at the bottom", 0.01);

    // Stretched into 512 × 256 the shadow scales by the smaller factor.
    KesArtRecording wide(512, 256);
    // The factors are 512 / 1024 = 0.5 across and 256 / 1024 = 0.25 up. The smaller turns the
    // offset of 16 into 4 and the blur of 24 into 6.
    S::drawTirraIconUniversal(*wide.context, cg::Rect(0, 0, 512, 256), KesArtSheetResizingBehaviorStretch, true);
    layers = shadowedLayers(wide);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].shadowOffset, cg::Size(0, -4));
    EXPECT_EQ(layers[0].shadowBlur, 6);
}

TEST(KesArtSheetAppIcons, NothingClipsTheDocumentIconToItsFrame)
{
    // Drawn at the bottom of a taller surface, the black shape shows above the icon.
    KesArtRecording tall(1024, 1300);
    S::drawTirraDocumentIcon(*tall.context);
    kesExpectColor(tall.at(690, 1060), {0, 0, 0, 1}, "the shape above 1024", 0.01);
    // This point is still inside the bounding box, 661 to 881 by 1030 to 1256, so it shows that
    // the shape does not fill its box.
    EXPECT_LT(tall.at(800, 1200).a, 0.01) << "outside the shape";
    // In its image it falls outside.
    const KesArtImagePtr image = S::imageOfTirraDocumentIcon();
    // The document icon's image is one shared object across calls, while the universal icon below
    // is made anew each time.
    EXPECT_EQ(image.get(), S::imageOfTirraDocumentIcon().get());
    EXPECT_EQ(image->size(), cg::Size(1024, 1024));
    EXPECT_FALSE(image->isFlipped());
    const KesArtImagePtr universal = S::imageOfTirraIconUniversal(false);
    EXPECT_NE(universal.get(), S::imageOfTirraIconUniversal(false).get());
    EXPECT_EQ(universal->size(), cg::Size(1024, 1024));
    KesArtRecording drawn(256, 256);
    image->drawInRect(*drawn.context, cg::Rect(0, 0, 256, 256));
    // At a quarter of the size, (50, 25) is the page point (200, 100) probed in the direct
    // drawing. The tolerance is wider because the picture is scaled down.
    kesExpectColor(drawn.at(50, 25), {0.31, 0.321, 0.365, 1}, "the page, from the image", 0.03);
}
