/*
 * Checks the palette, the gradient and shadow helpers, and the forms in which glyphs are offered:
 * at design size, fitted to a frame, and as images. One list of glyphs feeds the frame tests, each
 * entry holding its calls with the same colours, so that two forms can be compared bitmap against
 * bitmap. Other tests listen to a context's recorder to see the gradients and shadows as they were
 * applied; the recorder has to be set before the drawing, since it reports calls while they
 * happen.
 */
#include "artwork/KesArtSheetIcons.h"

#include "KesArtPaletteTable.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtResizing.h"
#include "artwork/KesArtSheetIconsSteps.h"

#include <functional>
#include <memory>

TEST(KesArtSheetIconsPalette, SixteenOpaqueColoursInCreationOrder)
{
    const auto &entries = KesArtSheetIcons::paletteEntries();
    // Stops the test here on a wrong count, before the entries are compared with the list below.
    ASSERT_EQ(entries.size(), 16u);
    // Each row gives the name, then red, green, blue and alpha; alpha is 1 throughout. A new
    // colour needs a row here as well as a higher count above.
    kesExpectPaletteColors(entries, {
        {"guideColor", 1, 0.263, 0.498, 1},
        {"utilityColorTop", 1, 0.82, 0.263, 1},
        {"utilityColorBottom", 0.927, 0.733, 0.244, 1},
        {"neutralColor", 0.655, 0.604, 0.506, 1},
        {"iconNeutralBottomColor", 0.776, 0.773, 0.831, 1},
        {"iconNeutralTopColor", 0.945, 0.941, 0.961, 1},
        {"iconWarmNeutralBottomColor", 0.859, 0.827, 0.78, 1},
        {"iconWarmNeutralTopColor", 0.949, 0.941, 0.933, 1},
        {"toolColorTop", 0.663, 0.859, 0.98, 1},
        {"toolColorBottom", 0.538, 0.698, 0.993, 1},
        {"creationColorTop", 0.613, 0.91, 0.56, 1},
        {"creationColorBottom", 0.388, 0.65, 0.424, 1},
        {"activeMirrorTopColor", 0.262, 0.979, 0.401, 1},
        {"activeMirrorBottomColor", 0.133, 0.56, 0.216, 1},
        {"hookColorTop", 0.902, 0.627, 0.965, 1},
        {"hookColorBottom", 0.877, 0.55, 0.942, 1},
    });
// The accessor and the table entry of the same name must hand out the very same object, not merely
// an equal colour, so the raw pointers are compared. #name turns the accessor's name into the key
// for the lookup.
#define KES_CHECK_COLOR(name) EXPECT_EQ(KesArtSheetIcons::name().get(), kesPaletteEntry(entries, #name).color.get()) << #name;
    // The list macro applies the check once to each colour it names, so a colour added to that
    // list is covered here without further work.
    KES_ART_SHEET_ICONS_COLORS(KES_CHECK_COLOR)
#undef KES_CHECK_COLOR
}

TEST(KesArtSheetIcons, GradientFillsPutTheFirstColourAtTheTopAndTheHighlightScalesWithTheGlyph)
{
    auto bitmap = cg::Context::createBitmap(32, 32);
    KesArtContext context(*bitmap);
    // Black at the bottom makes the direction easy to read: green falls from 0.82 in the top row
    // to 0 in the bottom one.
    const KesArtGradientPtr primary = KesArtSheetIcons::primaryGradient(KesArtSheetIcons::utilityColorTop(), KesArtColor::black());
    KesArtSheetIcons::drawGradientFill(context, *primary, *KesArtRectangle(cg::Rect(0, 0, 32, 32)));
    // Row 31 is the top because y counts upward. The tolerance of 0.03 covers the half pixel by
    // which the row's centre misses the gradient's end: 0.82 / 64 is about 0.013.
    EXPECT_NEAR(bitmap->pixelAt(16, 31).g, 0.82, 0.03); // top: the top colour
    EXPECT_NEAR(bitmap->pixelAt(16, 0).g, 0, 0.03);     // bottom: the bottom colour

    const KesArtShadowPtr highlight = KesArtSheetIcons::highlightShadow();
    EXPECT_TRUE(highlight->shadowColor()->hasComponents(1, 1, 1, 0.44));
    // The records are collected by value, so they can be examined after the drawing has finished.
    std::vector<KesArtRecord> records;
    auto scaled = cg::Context::createBitmap(64, 64);
    KesArtContext art(*scaled);
    art.setRecorder([&](const KesArtRecord &r) { records.push_back(r); });
    // Maps the 32 × 32 design onto 64 × 64, so the callback receives s = 2. The shape keeps its
    // design coordinates and is enlarged by the context, but shadows are not, which is why s is
    // passed on to the fill.
    KesArtDrawResizable(art, cg::Rect(0, 0, 32, 32), cg::Rect(0, 0, 64, 64), 0, [&](KesArtContext &c, double s) {
        KesArtSheetIcons::drawDropShadowedFill(c, *primary, *KesArtRectangle(cg::Rect(4, 4, 24, 24)),
                                               *KesArtShadow::shadowWithColor(KesArtColor::black()->withAlpha(0.55), cg::Size(1, -1), 2), s, true);
    });
    // The drop shadow (1, −1)/2 and the highlight (0, −1)/1 at twice the size.
    bool dropSeen = false, highlightSeen = false;
    // The shadows are looked for on the layers and not on the fills, as a layer casts one shadow
    // for all that is painted in it.
    for (const KesArtRecord &r : records) {
        // (1, −1)/2 times 2 is (2, −2)/4.
        if (r.kind == KesArtRecord::Kind::BeginLayer && r.shadowed && r.shadowOffset == cg::Size(2, -2) && r.shadowBlur == 4) dropSeen = true;
        // (0, −1)/1 times 2 is (0, −2)/2. The two shadows differ in both offset and blur, so
        // neither flag can be set by the other's layer.
        if (r.kind == KesArtRecord::Kind::BeginLayer && r.shadowed && r.shadowOffset == cg::Size(0, -2) && r.shadowBlur == 2) highlightSeen = true;
    }
    EXPECT_TRUE(dropSeen);
    EXPECT_TRUE(highlightSeen);
}

// ---------------------------------------------------------------------------
// The forms every glyph is offered in.

#include "KesArtSheetIconsTesting.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace kes::icontest;

namespace {

// One glyph in the forms under test. Both calls have their colours bound already, so a test
// supplies only the context and, for the frame form, the rectangle and the resizing behaviour.
struct Glyph {
    const char *name;
    // The design size in points. The tests use it for the bitmap as well as for the frame, so a
    // wrong value would scale the frame form and make it differ from the design form.
    cg::Size size;
    std::function<void(KesArtContext &)> design;
    std::function<void(KesArtContext &, const cg::Rect &, long)> frame; // empty for design-only glyphs
};

// Every glyph with its design size; colours as the toolbar passes them.
const std::vector<Glyph> &glyphs()
{
    // Built once, on the first call, and then shared by the tests. Building it inside the function
    // also means that the palette is not asked for colours during static initialisation.
    static const std::vector<Glyph> all = [] {
        // The closures below capture these by value: the list outlives this lambda, and references
        // to its locals would dangle.
        const Color pt = KSI::toolColorTop(), pb = KSI::toolColorBottom(), st = KSI::iconWarmNeutralTopColor(),
                    sb = KSI::iconWarmNeutralBottomColor(), bg = background();
        using F = const cg::Rect &;
        // Most glyphs share this size; those with a pull-down triangle or a second part beside
        // them state a wider one.
        const cg::Size icon(32, 32);
        return std::vector<Glyph>{
            {"Text", icon, [=](KesArtContext &c) { KSI::drawIconText(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconText(c, f, b, pt, pb, bg); }},
            {"Rectangle", icon, [=](KesArtContext &c) { KSI::drawIconRectangle(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconRectangle(c, f, b, pt, pb, bg); }},
            {"Shapes", {42, 32}, [=](KesArtContext &c) { KSI::drawIconShapes(c, pt, pb, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconShapes(c, f, b, pt, pb, sb, bg); }},
            {"Symbol", {34, 32}, [=](KesArtContext &c) { KSI::drawIconSymbol(c, pt, pb, sb, bg, true); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconSymbol(c, f, b, pt, pb, sb, bg, true); }},
            {"Star", icon, [=](KesArtContext &c) { KSI::drawIconStar(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconStar(c, f, b, pt, pb, bg); }},
            {"Oval", icon, [=](KesArtContext &c) { KSI::drawIconOval(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconOval(c, f, b, pt, pb, bg); }},
            {"Scene", icon, [=](KesArtContext &c) { KSI::drawIconScene(c, pt, pb, st, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconScene(c, f, b, pt, pb, st, bg); }},
            {"Polygon", icon, [=](KesArtContext &c) { KSI::drawIconPolygon(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconPolygon(c, f, b, pt, pb, bg); }},
            {"Bezier", icon, [=](KesArtContext &c) { KSI::drawIconBezier(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconBezier(c, f, b, pt, pb, st, sb, bg); }},
            {"Scroll", icon, [=](KesArtContext &c) { KSI::drawIconScroll(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconScroll(c, f, b, pt, pb, bg); }},
            {"Canvas1", {142, 32}, [=](KesArtContext &c) { KSI::drawCanvas1(c, pt, pb); },
             [=](KesArtContext &c, F f, long b) { KSI::drawCanvas1(c, f, b, pt, pb); }},
            {"Align", {40, 32}, [=](KesArtContext &c) { KSI::drawIconAlign(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconAlign(c, f, b, pt, pb, st, sb, bg); }},
            {"AlignHorizontalLeft", icon, [=](KesArtContext &c) { KSI::drawIconAlignHorizontalLeft(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconAlignHorizontalLeft(c, f, b, pt, pb, bg); }},
            {"AlignVerticalCenter", icon, [=](KesArtContext &c) { KSI::drawIconAlignVerticalCenter(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconAlignVerticalCenter(c, f, b, pt, pb, bg); }},
            {"AlignHorizontalDistribute", icon, [=](KesArtContext &c) { KSI::drawIconAlignHorizontalDistribute(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconAlignHorizontalDistribute(c, f, b, pt, pb, bg); }},
            {"FlipHorizontal", icon, [=](KesArtContext &c) { KSI::drawIconFlipHorizontal(c, pt, pb, st, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconFlipHorizontal(c, f, b, pt, pb, st, bg); }},
            {"FlipVertical", icon, [=](KesArtContext &c) { KSI::drawIconFlipVertical(c, pt, pb, st, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconFlipVertical(c, f, b, pt, pb, st, bg); }},
            {"BringToFront", icon, [=](KesArtContext &c) { KSI::drawIconBringToFront(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconBringToFront(c, f, b, pt, pb, st, sb, bg); }},
            {"SendToBack", icon, [=](KesArtContext &c) { KSI::drawIconSendToBack(c, pt, pb, st, sb, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconSendToBack(c, f, b, pt, pb, st, sb, sb, bg); }},
            {"Union", icon, [=](KesArtContext &c) { KSI::drawIconUnion(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconUnion(c, f, b, pt, pb, bg); }},
            {"Intersection", icon, [=](KesArtContext &c) { KSI::drawIconIntersection(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconIntersection(c, f, b, pt, pb, st, sb, bg); }},
            {"Difference", icon, [=](KesArtContext &c) { KSI::drawIconDifference(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconDifference(c, f, b, pt, pb, st, sb, bg); }},
            {"Combine", {44, 32}, [=](KesArtContext &c) { KSI::drawIconCombine(c, pt, pb, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconCombine(c, f, b, pt, pb, sb, bg); }},
            {"Embed", {44, 32}, [=](KesArtContext &c) { KSI::drawIconEmbed(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconEmbed(c, f, b, pt, pb, st, sb, bg); }},
            {"UnembedNotUsed", {38, 32}, [=](KesArtContext &c) { KSI::drawIconUnembedNotUsed(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconUnembedNotUsed(c, f, b, pt, pb, st, sb, bg); }},
            {"Expand", icon, [=](KesArtContext &c) { KSI::drawIconExpand(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconExpand(c, f, b, pt, pb, st, sb, bg); }},
            {"Contract", icon, [=](KesArtContext &c) { KSI::drawIconContract(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconContract(c, f, b, pt, pb, st, sb, bg); }},
            {"Mirror", icon, [=](KesArtContext &c) { KSI::drawIconMirror(c, pt, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconMirror(c, f, b, pt, st, sb, bg); }},
            {"Export", icon, [=](KesArtContext &c) { KSI::drawIconExport(c, pt, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconExport(c, f, b, pt, st, sb, bg); }},
            {"Feedback", icon, [=](KesArtContext &c) { KSI::drawIconFeedback(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconFeedback(c, f, b, pt, pb, bg); }},
            {"History", icon, [=](KesArtContext &c) { KSI::drawIconHistory(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconHistory(c, f, b, pt, pb, st, sb, bg); }},
            {"Layers", icon, [=](KesArtContext &c) { KSI::drawIconLayers(c, pt, pb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconLayers(c, f, b, pt, pb, bg); }},
            {"Simulator", icon, [=](KesArtContext &c) { KSI::drawIconSimulator(c, pt, pb, st, sb, bg); },
             [=](KesArtContext &c, F f, long b) { KSI::drawIconSimulator(c, f, b, pt, pb, st, sb, bg); }},
            {"Cloud", icon, [=](KesArtContext &c) { KSI::drawCloud(c, bg, st, sb); },
             [=](KesArtContext &c, F f, long b) { KSI::drawCloud(c, f, b, bg, st, sb); }},
            // Painted in design coordinates only.
            {"Frame", icon, [=](KesArtContext &c) { KSI::drawIconFrame(c, pt, pb, st, sb); }, {}},
            {"EmbedInGroup", {43, 32}, [=](KesArtContext &c) { KSI::drawIconEmbedInGroup(c, pt, pb, st, sb, bg); }, {}},
            {"EmbedInRectangle", {43, 32}, [=](KesArtContext &c) { KSI::drawIconEmbedInRectangle(c, pt, pb, bg); }, {}},
            {"EmbedInScroll", {43, 32}, [=](KesArtContext &c) { KSI::drawIconEmbedInScroll(c, pt, pb, bg); }, {}},
            {"EmbedInSymbol", {43, 32}, [=](KesArtContext &c) { KSI::drawIconEmbedInSymbol(c, pt, pb, bg); }, {}},
            {"Unembed", {44, 32}, [=](KesArtContext &c) { KSI::drawIconUnembed(c, pt, pb, sb, bg); }, {}},
            {"Handoff", icon, [=](KesArtContext &c) { KSI::drawIconHandoff(c, pt, pb, st, bg); }, {}},
            {"ZoomTo", {44, 32}, [=](KesArtContext &c) { KSI::drawIconZoomTo(c, bg, QStringLiteral("100%")); }, {}},
            {"ZoomIn", icon, [=](KesArtContext &c) { KSI::drawIconZoomIn(c, bg); }, {}},
            {"ZoomOut", icon, [=](KesArtContext &c) { KSI::drawIconZoomOut(c, bg); }, {}},
        };
    }();
    return all;
}

} // namespace

// With the target equal to the design rectangle there is nothing to scale or to move, so the
// resizing behaviour must make no difference. 7 lies beyond the run of 0 to 3 and stands for a
// value outside the ordinary ones.
TEST(KesArtSheetIconsForms, TheDesignFormIsTheFrameFormAtTheDesignFrameWhateverTheBehaviour)
{
    for (const Glyph &g : glyphs()) {
        // Design-only glyphs leave this function empty, and calling an empty std::function throws.
        if (!g.frame) continue;
        const int w = int(g.size.width), h = int(g.size.height);
        // Two pixels per point show differences in position that a bitmap at one pixel per point
        // could blur away.
        KesArtRecording design(w, h, 2);
        g.design(*design.context);
        // Two blank bitmaps would compare equal, so the design form has to have painted something
        // first.
        EXPECT_FALSE(design.isBlank()) << g.name;
        for (long behaviour : {0L, 1L, 2L, 3L, 7L}) {
            KesArtRecording framed(w, h, 2);
            g.frame(*framed.context, cg::Rect(0, 0, g.size.width, g.size.height), behaviour);
            EXPECT_TRUE(sameBitmap(design, framed)) << g.name << " behaviour " << behaviour;
        }
    }
}

TEST(KesArtSheetIconsForms, ANonFiniteFrameOrColourPaintsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const Glyph &g : glyphs()) {
        if (!g.frame) continue;
        // The bad value appears once in the origin, once in the width and once in the height, so
        // checking just one part of the rectangle is not enough.
        for (const cg::Rect &frame : {cg::Rect(nan, 0, 32, 32), cg::Rect(0, 0, inf, 32), cg::Rect(0, 0, 32, nan)}) {
            KesArtRecording r(64, 64);
            g.frame(*r.context, frame, KesArtSheetResizingBehaviorStretch);
            // Stricter than a blank bitmap: not even a layer may be opened or a clear shape drawn,
            // so the frame has to be checked before the first painting call.
            EXPECT_TRUE(r.records.empty()) << g.name;
            EXPECT_TRUE(r.isBlank()) << g.name;
        }
    }
    // A colour with a component that is not a number, in either form.
    const Color bad = rgba(nan, 0, 0), t = KSI::toolColorTop();
    // The bad colour stands in a different place from call to call: first, last or between good
    // ones. As no record may appear, a drawing has to check all its colours before it paints
    // anything, and not each one as it is used.
    const std::vector<std::pair<const char *, std::function<void(KesArtContext &)>>> calls = {
        {"Rectangle", [&](KesArtContext &c) { KSI::drawIconRectangle(c, t, t, bad); }},
        {"Canvas1", [&](KesArtContext &c) { KSI::drawCanvas1(c, cg::Rect(0, 0, 142, 32), 2, bad, t); }},
        {"Frame", [&](KesArtContext &c) { KSI::drawIconFrame(c, t, t, t, bad); }},
        {"Unembed", [&](KesArtContext &c) { KSI::drawIconUnembed(c, t, t, bad, background()); }},
        {"ZoomTo", [&](KesArtContext &c) { KSI::drawIconZoomTo(c, bad, QStringLiteral("50%")); }},
        {"RemovePoint", [&](KesArtContext &c) { KSI::drawBezierIconRemovePoint(c, bad); }},
        {"Cloud", [&](KesArtContext &c) { KSI::drawCloud(c, background(), bad, t); }},
        {"LightPreview", [&](KesArtContext &c) { KSI::drawLightPreview(c, t, t, t, t, t, background(), t, bad); }},
        {"DarkPreview", [&](KesArtContext &c) { KSI::drawDarkPreview(c, cg::Rect(0, 0, 100, 30), 2, bad, background()); }},
    };
    // The same pair of checks as for frames, once per call. The closures refer to locals of this
    // test by reference, which holds because they run before it returns.
    for (const auto &[name, call] : calls) {
        KesArtRecording r(64, 64);
        call(*r.context);
        EXPECT_TRUE(r.records.empty()) << name;
        EXPECT_TRUE(r.isBlank()) << name;
    }
}

// Compares each image with the direct drawing made from the same arguments, so an image that
// passes its colours on in the wrong way or has the wrong size is found without stored reference
// pictures.
TEST(KesArtSheetIconsForms, ImagesAreUnflippedAtTheDesignSizeAndPaintTheDesignForm)
{
    const Color pt = KSI::utilityColorTop(), pb = KSI::utilityColorBottom(), st = KSI::iconNeutralTopColor(),
                sb = KSI::iconNeutralBottomColor(), bg = background(), sel = rgba(0.2, 0.5, 1);
    // The image is made while the table is being built, the design form only when the loop reaches
    // it. Both must be given the same arguments, or the comparison means nothing.
    struct Case {
        const char *name;
        KesArtImagePtr image;
        // Written out here and not taken from the image, so that the size itself is under test.
        // Most icons are 32 × 32, the Bezier point icons 31 × 31 and SplitSegment 23 × 15.
        cg::Size size;
        std::function<void(KesArtContext &)> design;
    } cases[] = {
        {"Text", KSI::imageOfIconText(pt, pb, bg), {32, 32}, [&](KesArtContext &c) { KSI::drawIconText(c, pt, pb, bg); }},
        {"Rectangle", KSI::imageOfIconRectangle(pt, pb, bg), {32, 32}, [&](KesArtContext &c) { KSI::drawIconRectangle(c, pt, pb, bg); }},
        {"Symbol", KSI::imageOfIconSymbol(pt, pb, sb, bg, false), {34, 32},
         [&](KesArtContext &c) { KSI::drawIconSymbol(c, pt, pb, sb, bg, false); }},
        {"Star", KSI::imageOfIconStar(pt, pb, bg), {32, 32}, [&](KesArtContext &c) { KSI::drawIconStar(c, pt, pb, bg); }},
        {"Oval", KSI::imageOfIconOval(pt, pb, bg), {32, 32}, [&](KesArtContext &c) { KSI::drawIconOval(c, pt, pb, bg); }},
        {"Polygon", KSI::imageOfIconPolygon(pt, pb, bg), {32, 32}, [&](KesArtContext &c) { KSI::drawIconPolygon(c, pt, pb, bg); }},
        {"Bezier", KSI::imageOfIconBezier(pt, pb, st, sb, bg), {32, 32}, [&](KesArtContext &c) { KSI::drawIconBezier(c, pt, pb, st, sb, bg); }},
        {"Scroll", KSI::imageOfIconScroll(pt, pb, bg), {32, 32}, [&](KesArtContext &c) { KSI::drawIconScroll(c, pt, pb, bg); }},
        {"AlignVerticalBottom", KSI::imageOfIconAlignVerticalBottom(pt, pb, bg), {32, 32},
         [&](KesArtContext &c) { KSI::drawIconAlignVerticalBottom(c, pt, pb, bg); }},
        {"AlignVerticalDistribute", KSI::imageOfIconAlignVerticalDistribute(pt, pb, bg), {32, 32},
         [&](KesArtContext &c) { KSI::drawIconAlignVerticalDistribute(c, pt, pb, bg); }},
        {"FlipVertical", KSI::imageOfIconFlipVertical(pt, pb, st, bg), {32, 32},
         [&](KesArtContext &c) { KSI::drawIconFlipVertical(c, pt, pb, st, bg); }},
        {"Union", KSI::imageOfIconUnion(pt, pb, bg), {32, 32}, [&](KesArtContext &c) { KSI::drawIconUnion(c, pt, pb, bg); }},
        {"Intersection", KSI::imageOfIconIntersection(pt, pb, st, sb, bg), {32, 32},
         [&](KesArtContext &c) { KSI::drawIconIntersection(c, pt, pb, st, sb, bg); }},
        {"Difference", KSI::imageOfIconDifference(pt, pb, st, sb, bg), {32, 32},
         [&](KesArtContext &c) { KSI::drawIconDifference(c, pt, pb, st, sb, bg); }},
        {"Embed", KSI::imageOfIconEmbed(pt, pb, st, sb, bg), {44, 32}, [&](KesArtContext &c) { KSI::drawIconEmbed(c, pt, pb, st, sb, bg); }},
        {"EmbedInGroup", KSI::imageOfIconEmbedInGroup(pt, pb, st, sb, bg), {43, 32},
         [&](KesArtContext &c) { KSI::drawIconEmbedInGroup(c, pt, pb, st, sb, bg); }},
        {"EmbedInRectangle", KSI::imageOfIconEmbedInRectangle(pt, pb, bg), {43, 32},
         [&](KesArtContext &c) { KSI::drawIconEmbedInRectangle(c, pt, pb, bg); }},
        {"EmbedInScroll", KSI::imageOfIconEmbedInScroll(pt, pb, bg), {43, 32},
         [&](KesArtContext &c) { KSI::drawIconEmbedInScroll(c, pt, pb, bg); }},
        {"EmbedInSymbol", KSI::imageOfIconEmbedInSymbol(pt, pb, bg), {43, 32},
         [&](KesArtContext &c) { KSI::drawIconEmbedInSymbol(c, pt, pb, bg); }},
        {"Unembed", KSI::imageOfIconUnembed(pt, pb, sb, bg), {44, 32}, [&](KesArtContext &c) { KSI::drawIconUnembed(c, pt, pb, sb, bg); }},
        {"History", KSI::imageOfIconHistory(pt, pb, st, sb, bg), {32, 32},
         [&](KesArtContext &c) { KSI::drawIconHistory(c, pt, pb, st, sb, bg); }},
        {"Layers", KSI::imageOfIconLayers(pt, pb, bg), {32, 32}, [&](KesArtContext &c) { KSI::drawIconLayers(c, pt, pb, bg); }},
        {"Simulator", KSI::imageOfIconSimulator(pt, pb, st, sb, bg), {32, 32},
         [&](KesArtContext &c) { KSI::drawIconSimulator(c, pt, pb, st, sb, bg); }},
        {"DuplicatePoint", KSI::imageOfBezierIconDuplicatePoint(sel), {31, 31},
         [&](KesArtContext &c) { KSI::drawBezierIconDuplicatePoint(c, sel); }},
        {"RemovePoint", KSI::imageOfBezierIconRemovePoint(sel), {31, 31}, [&](KesArtContext &c) { KSI::drawBezierIconRemovePoint(c, sel); }},
        {"RoundPoint", KSI::imageOfBezierIconRoundPoint(sel), {31, 31}, [&](KesArtContext &c) { KSI::drawBezierIconRoundPoint(c, sel); }},
        {"SharpPoint", KSI::imageOfBezierIconSharpPoint(sel), {31, 31}, [&](KesArtContext &c) { KSI::drawBezierIconSharpPoint(c, sel); }},
        {"MergePoints", KSI::imageOfBezierIconMergePoints(sel), {31, 31}, [&](KesArtContext &c) { KSI::drawBezierIconMergePoints(c, sel); }},
        {"SplitSegment", KSI::imageOfBezierIconSplitSegment(sel), {23, 15},
         [&](KesArtContext &c) { KSI::drawBezierIconSplitSegment(c, sel); }},
        {"RemoveSegment", KSI::imageOfBezierIconRemoveSegment(), {31, 31}, [&](KesArtContext &c) { KSI::drawBezierIconRemoveSegment(c); }},
    };
    for (const Case &c : cases) {
        // Ends the test on a missing image, since the next lines dereference it.
        ASSERT_TRUE(c.image) << c.name;
        EXPECT_EQ(c.image->size(), c.size) << c.name;
        EXPECT_FALSE(c.image->isFlipped()) << c.name;
        // The picture is the design form painted from the origin.
        const int w = int(c.size.width), h = int(c.size.height);
        // Both bitmaps have exactly the image's size at one pixel per point, so pixels can be
        // compared place by place.
        KesArtRecording drawn(w, h), direct(w, h);
        // Drawn into a rectangle of its own size, the image is neither scaled nor shifted.
        c.image->drawInRect(*drawn.context, cg::Rect(0, 0, c.size.width, c.size.height));
        c.design(*direct.context);
        EXPECT_FALSE(direct.isBlank()) << c.name;
        int differing = 0;
        // Compares coverage pixel by pixel. The allowance of 0.02 is about five steps of 255,
        // enough for the rounding of a second compositing pass.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::fabs(drawn.at(x, y).a - direct.at(x, y).a) > 0.02) ++differing;
        EXPECT_EQ(differing, 0) << c.name;
    }
    // A coloured image is new on every call.
    EXPECT_NE(KSI::imageOfIconText(pt, pb, bg).get(), KSI::imageOfIconText(pt, pb, bg).get());
}

TEST(KesArtSheetIcons, TheGradientSpansTheDrawnOutlineNotItsControlPoints)
{
    // An arch whose control points rise to 40 while its outline peaks at 30.
    cg::MutablePath arch;
    arch.moveTo(cg::Point(0, 0));
    // Halfway along the curve the two control points weigh 3/8 each, so the peak is at 0.75 × 40 =
    // 30. A box around the control points would be 40 high.
    arch.curveTo(cg::Point(0, 40), cg::Point(32, 40), cg::Point(32, 0));
    arch.closeSubpath();
    // copy() is called on the moved path, which is not used again; the resulting path is what gets
    // drawn.
    const cg::PathRef path = std::move(arch).copy();
    KesArtRecording r(32, 40);
    KSI::drawGradientFill(*r.context, *KSI::primaryGradient(red(), blue()), *path);
    const KesArtRecord *g = r.first(Kind::Gradient);
    ASSERT_TRUE(g);
    kesExpectRect(g->bounds, 0, 0, 32, 30, "tight bounds");
    // Pixel row 29 has its centre at 29.5, less than 2 % below the peak of 30, so red is still
    // about 0.98. Over a span of 40 the same row would lie a quarter of the way down, near 0.74,
    // and fail.
    EXPECT_GT(r.at(16, 29).r, 0.95); // the top colour at the drawn top
    // The bottom is the same with either span; this probe guards the other end of the gradient and
    // its direction.
    EXPECT_GT(r.at(1, 0).b, 0.95);   // the bottom colour at the bottom
}

// The icons make a gradient per call and keep none of them; what the
// recording reports of a gradient is its own copy, read the same after the
// drawing's gradient is gone: for each way a drawing reports one (the icons'
// fill, the linear steps, the context's own fill).
TEST(KesArtSheetIcons, ARecordedGradientReadsTheSameAfterTheGradientIsGone)
{
    // One colour from the palette and one made here. Both are held for the whole test, so
    // comparing colours by address stays meaningful after the gradient is gone.
    const KesArtColorPtr top = KesArtSheetIcons::hookColorTop(), bottom = KesArtColor::colorWithRGBA(0.2, 0.4, 0.6, 1);
    const struct {
        const char *name;
        // Must hand over a gradient that nobody else holds, otherwise the expiry check below fails
        // whatever the recording does.
        std::function<KesArtGradientPtr()> make;
        // Captures nothing and gets the gradient by reference, so the closure itself cannot
        // prolong its life.
        std::function<void(KesArtContext &, const KesArtGradient &)> draw;
    } cases[] = {
        {"icon fill", [&] { return KesArtSheetIcons::primaryGradient(top, bottom); },
         [](KesArtContext &c, const KesArtGradient &g) { KesArtSheetIcons::drawGradientFill(c, g, *KesArtRectangle(cg::Rect(2, 2, 20, 20))); }},
        {"icon steps", [&] { return kes::icons::gradientWithStops({{top, 0}, {bottom, 0.5}, {top, 1}}); },
         [](KesArtContext &c, const KesArtGradient &g) {
             KesArtSheetIcons::drawDropShadowedFill(c, g, *KesArtRectangle(cg::Rect(2, 2, 20, 20)), *KesArtSheetIcons::highlightShadow(), 1, false);
         }},
        {"context fill", [&] { return KesArtSheetIcons::secondaryGradient(top, bottom); },
         [](KesArtContext &c, const KesArtGradient &g) { g.drawInPath(c, *KesArtRectangle(cg::Rect(2, 2, 20, 20)), 90); }},
    };
    for (const auto &c : cases) {
        // Adds the case's name to failures, since the checks below do not print it themselves.
        SCOPED_TRACE(c.name);
        auto bitmap = cg::Context::createBitmap(24, 24);
        KesArtContext context(*bitmap);
        std::vector<KesArtRecord> records;
        // Copies each record out of the callback. The vector outlives the drawing's gradient, so
        // whatever a record keeps of it is still there to be read afterwards.
        context.setRecorder([&](const KesArtRecord &r) { records.push_back(r); });
        // Watches the gradient without owning it; a shared pointer here would keep it alive and
        // defeat the test.
        std::weak_ptr<const KesArtGradient> made;
        std::vector<KesArtGradient::Stop> stops;
        {
            // The only strong reference the test holds. It ends with this block, before any
            // recorded gradient is looked at.
            const KesArtGradientPtr gradient = c.make();
            made = gradient;
            // Taken while the gradient still exists, as the values to compare with later.
            stops = gradient->stops();
            c.draw(context, *gradient);
        }
        // The records are still held at this point, so expiry proves that they do not share
        // ownership of the drawing's gradient, and that nothing else has kept it either.
        EXPECT_TRUE(made.expired()) << "a gradient is kept alive after its drawing";
        const KesArtRecord *recorded = nullptr;
        // Goes on to the end and so settles on the last gradient record. The pointer into the
        // vector stays valid because nothing is drawn, and hence nothing appended, after this.
        for (const KesArtRecord &r : records)
            if (r.kind == KesArtRecord::Kind::Gradient) recorded = &r;
        ASSERT_NE(recorded, nullptr);
        ASSERT_TRUE(recorded->gradient);
        // Has to match before the loop, which indexes both lists by the same i.
        ASSERT_EQ(recorded->gradient->stops().size(), stops.size());
        for (std::size_t i = 0; i < stops.size(); ++i) {
            // The copy shares the colour objects and does not duplicate them, so addresses are
            // compared here, while locations are compared by value.
            EXPECT_EQ(recorded->gradient->stops()[i].color.get(), stops[i].color.get()) << i;
            EXPECT_EQ(recorded->gradient->stops()[i].location, stops[i].location) << i;
        }
        // Goes beyond stored data and asks the copy to work as a gradient: at location 1 it must
        // yield the last stop's colour, which for the three-stop case is the top colour again.
        EXPECT_EQ(recorded->gradient->interpolatedColorAtLocation(1), stops.back().color->rgba());
    }
}
