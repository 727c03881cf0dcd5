/*
 * Exercises the editor's small handle glyphs: control points, Bézier handles, origin, gradient
 * points and stops, extension points, vanishing point, rotation anchor and home marker. Drawing
 * functions paint into a KesArtRecording, which offers both the list of fills and strokes and the
 * resulting pixels. The image functions go through kesShownImage instead, so that painted extent
 * and colours can be read back. Pointer comparisons tell images that are shared between calls from
 * those built anew.
 */
#include "artwork/KesArtSheetEditor.h"

#include "KesArtImageShown.h"

#include <functional>

using KSE = KesArtSheetEditor;
using Kind = KesArtRecord::Kind;

namespace {

// Paints one glyph on a fresh square canvas and hands the recording to the caller, so that two
// drawings can be compared after both contexts have done their work. The callback runs before the
// return and needs no lifetime beyond it.
std::unique_ptr<KesArtRecording> drawn(int size, const std::function<void(KesArtContext &)> &draw)
{
    auto r = std::make_unique<KesArtRecording>(size, size);
    draw(*r->context);
    return r;
}

} // namespace

// Walks all eight combinations of the three flags; the name built for each one identifies the
// failing combination in the output.
TEST(KesArtSheetEditorHandles, ControlPointsReachTheirEdges)
{
    for (bool highlighted : {false, true})
        for (bool selected : {false, true})
            for (bool sharp : {false, true}) {
                const std::string name = std::string(highlighted ? "highlighted " : "") + (selected ? "selected " : "") + (sharp ? "sharp" : "smooth");
                const KesArtImagePtr image = KSE::imageOfBezierControlPoint(highlighted, selected, sharp);
                EXPECT_EQ(image->size(), cg::Size(9, 9)) << name;
                // The first image is still held here, so the second call cannot reuse its address:
                // unequal pointers really mean that a new image is built per call.
                EXPECT_NE(image.get(), KSE::imageOfBezierControlPoint(highlighted, selected, sharp).get()) << name;
                const auto shown = kesShownImage(image);
                const cg::Rect extent = kesPaintedExtent(*shown);
                // Only the selected sharp point fills the whole 9 × 9 image. The other shapes
                // leave one pixel free on each side: 1 + 7 + 1 = 9.
                if (selected && sharp) kesExpectRect(extent, 0, 0, 9, 9, name);
                else kesExpectRect(extent, 1, 1, 7, 7, name);
                // Highlighted points are filled with their stroke colour, others white.
                const cg::RGBA stroke = (selected ? KSE::selectionColor() : KSE::bezierColor())->rgba();
                // Pixel (4, 4) is the middle of a 9-pixel side, well inside the outline, so it
                // shows the fill alone.
                kesExpectColor(shown->at(4, 4), highlighted ? stroke : cg::RGBA{1, 1, 1, 1}, name);
            }
    // A highlighted selected smooth point is a solid selection-coloured disc.
    const auto disc = kesShownImage(KSE::imageOfBezierControlPoint(true, true, false));
    // Samples the middle and two pixels nearer the rim; any difference between fill and stroke
    // colour, or a gap between them, would show at one of them.
    for (auto [x, y] : {std::pair{4, 4}, std::pair{2, 4}, std::pair{4, 6}}) kesExpectColor(disc->at(x, y), KSE::selectionColor()->rgba(), "disc");
}

// Each picker takes the state as flags and must give pixel for pixel what the function for that
// state gives. The origin's members still take the cross flag, since hovering alone selects
// between them.
TEST(KesArtSheetEditorHandles, PickingGlyphsDrawTheirMembers)
{
    using Draw = std::function<void(KesArtContext &)>;
    struct Row {
        const char *name;
        // Side of the canvas in pixels, equal to the glyph's design size, as neither function is
        // given a frame.
        int size;
        Draw picker, member;
    } rows[] = {
        {"handle", 9, [](auto &c) { KSE::drawBezierHandle(c, false, false); }, [](auto &c) { KSE::drawHandleUnselected(c); }},
        {"handle hovered", 9, [](auto &c) { KSE::drawBezierHandle(c, true, false); }, [](auto &c) { KSE::drawHandleUnselectedHovered(c); }},
        {"handle selected", 9, [](auto &c) { KSE::drawBezierHandle(c, false, true); }, [](auto &c) { KSE::drawHandleSelected(c); }},
        {"handle both", 9, [](auto &c) { KSE::drawBezierHandle(c, true, true); }, [](auto &c) { KSE::drawHandleSelectedHovered(c); }},
        {"origin", 17, [](auto &c) { KSE::drawOrigin(c, false, true); }, [](auto &c) { KSE::drawOriginUnhovered(c, true); }},
        {"origin hovered", 17, [](auto &c) { KSE::drawOrigin(c, true, false); }, [](auto &c) { KSE::drawOriginHovered(c, false); }},
        {"origin handle", 9, [](auto &c) { KSE::drawOriginHandle(c, true); }, [](auto &c) { KSE::drawOriginHandleHovered(c); }},
        {"start", 13, [](auto &c) { KSE::drawBezierExtensionPointStart(c, false); }, [](auto &c) { KSE::drawBezierExtensionPointUnhovered(c); }},
        {"finish", 15, [](auto &c) { KSE::drawBezierExtensionPointFinish(c, true); },
         [](auto &c) { KSE::drawBezierExtensionPointFinishHovered(c); }},
        {"add event", 17, [](auto &c) { KSE::drawAddEvent(c, true); }, [](auto &c) { KSE::drawAddEventHovered(c); }},
        {"home", 17, [](auto &c) { KSE::drawHome(c, false); }, [](auto &c) { KSE::drawHomeUnhovered(c); }},
    };
    for (const Row &row : rows) {
        const auto picked = drawn(row.size, row.picker), member = drawn(row.size, row.member);
        EXPECT_TRUE(kesSamePixels(*picked, *member)) << row.name;
        // Two empty canvases would also compare equal, so the match above counts only if something
        // was painted.
        EXPECT_FALSE(picked->isBlank()) << row.name;
    }
    // The four handles differ from one another.
    const auto plain = drawn(9, [](auto &c) { KSE::drawHandleUnselected(c); });
    // Every lambda has its own type; wrapping them in Draw gives the braced list a single element
    // type to loop over.
    for (const auto &draw : {Draw([](auto &c) { KSE::drawHandleSelected(c); }), Draw([](auto &c) { KSE::drawHandleSelectedHovered(c); }),
                             Draw([](auto &c) { KSE::drawHandleUnselectedHovered(c); })})
        EXPECT_FALSE(kesSamePixels(*plain, *drawn(9, draw)));
}

TEST(KesArtSheetEditorHandles, OriginRingCrossAndDot)
{
    // Without the cross only the ring is drawn, with the centre dot when unhovered.
    struct Row {
        bool highlighted, cross;
        // The cross costs one more fill when unhovered (2 to 3) but four more when hovered (1 to
        // 5). The single stroke in every row is the ring.
        std::size_t fills, strokes;
    } rows[] = {{false, false, 2, 1}, {false, true, 3, 1}, {true, false, 1, 1}, {true, true, 5, 1}};
    for (const Row &row : rows) {
        KesArtRecording r(17, 17);
        KSE::drawOrigin(*r.context, row.highlighted, row.cross);
        EXPECT_EQ(r.of(Kind::Fill).size(), row.fills) << row.highlighted << row.cross;
        EXPECT_EQ(r.of(Kind::Stroke).size(), row.strokes);
        const cg::RGBA centre = r.at(8, 8);
        // (8, 8) is the middle pixel of 17. It is white when hovered and in the origin colour
        // otherwise, with or without the cross.
        kesExpectColor(centre, row.highlighted ? cg::RGBA{1, 1, 1, 1} : KSE::originColor()->rgba(), "centre");
        // On the centre column but close to the edge, where only an arm of the cross reaches. The
        // low threshold of 0.2 accepts partly covered pixels.
        EXPECT_EQ(r.at(8, 1).a > 0.2, row.cross) << row.highlighted;
    }
}

TEST(KesArtSheetEditorHandles, GradientPointsAndStops)
{
    for (bool highlighted : {false, true}) {
        // Highlighting these three glyphs fades their stroke to 0.6.
        const double alpha = highlighted ? 0.6 : 1.0;
        KesArtRecording end(9, 9), centre(9, 9), stop(19, 19);
        KSE::drawGradientEndPoint(*end.context, highlighted);
        KSE::drawGradientCenterPoint(*centre.context, highlighted);
        KSE::drawGradientStop(*stop.context, KesArtColor::colorWithRGBA(1, 0, 0, 1), highlighted, true);
        for (KesArtRecording *r : {&end, &centre, &stop}) EXPECT_NEAR(r->of(Kind::Stroke)[0].alpha, alpha, 1e-12);
        // The bounds are those of the path without its line width, hence the zero width of a
        // vertical line at 4.5, the middle of 9.
        kesExpectRect(end.of(Kind::Stroke)[0].bounds, 4.5, 0, 0, 9, "end line");
        kesExpectRect(centre.of(Kind::Stroke)[0].bounds, 0, 0, 9, 9, "centre plus");
        EXPECT_EQ(stop.of(Kind::Stroke)[0].color, KSE::selectionColor()->rgba());
    }
    KesArtRecording unselected(19, 19);
    KSE::drawGradientStop(*unselected.context, KesArtColor::colorWithRGBA(1, 0, 0, 1), false, false);
    // Selection decides the stop's rim: the selection colour above, the translucent dark neutral
    // here.
    EXPECT_EQ(unselected.of(Kind::Stroke)[0].color, KSE::translucentDarkNeutralColor()->rgba());

    // The swatch shows a clear colour as white over black; an opaque one is uniform.
    const auto clear = kesShownImage(KSE::imageOfGradientStop(KesArtColor::colorWithRGBA(1, 0, 0, 0), false, false));
    // The two samples mirror each other about the centre pixel (9, 9) of the 19-pixel image, so
    // they fall on opposite sides of the diagonal.
    kesExpectColor(clear->at(7, 11), cg::RGBA{1, 1, 1, 1}, "upper-left half");
    kesExpectColor(clear->at(11, 7), cg::RGBA{0, 0, 0, 1}, "lower-right half");
    const auto red = kesShownImage(KSE::imageOfGradientStop(KesArtColor::colorWithRGBA(1, 0, 0, 1), false, false));
    kesExpectColor(red->at(7, 11), cg::RGBA{1, 0, 0, 1}, "red upper");
    kesExpectColor(red->at(11, 7), cg::RGBA{1, 0, 0, 1}, "red lower");
    const auto half = kesShownImage(KSE::imageOfGradientStop(KesArtColor::colorWithRGBA(1, 0, 0, 0.5), false, false));
    // At alpha 0.5 red over white gives green and blue 0.5 × 0 + 0.5 × 1 = 0.5, while red over
    // black gives red 0.5 × 1 + 0.5 × 0 = 0.5.
    kesExpectColor(half->at(7, 11), cg::RGBA{1, 0.5, 0.5, 1}, "half over white", 0.03);
    kesExpectColor(half->at(11, 7), cg::RGBA{0.5, 0, 0, 1}, "half over black", 0.03);

    // One image per style: the colour as a bitmap holds it, highlighted and selected.
    const KesArtImagePtr kept = KSE::imageOfGradientStop(KesArtColor::colorWithRGBA(0.2, 0.4, 0.6, 1), false, true);
    // 0.2 is 51 of 255. Adding 0.4 of a step gives 51.4, which still rounds to 51 and finds the
    // kept image; a full step gives 52 and needs another one.
    EXPECT_EQ(KSE::imageOfGradientStop(KesArtColor::colorWithRGBA(0.2 + 0.4 / 255, 0.4, 0.6, 1), false, true).get(), kept.get());
    // Each of the three differs from the kept style in one property only: one colour step,
    // highlighted, or selected.
    for (const KesArtImagePtr &other : {KSE::imageOfGradientStop(KesArtColor::colorWithRGBA(0.2 + 1.0 / 255, 0.4, 0.6, 1), false, true),
                                        KSE::imageOfGradientStop(KesArtColor::colorWithRGBA(0.2, 0.4, 0.6, 1), true, true),
                                        KSE::imageOfGradientStop(KesArtColor::colorWithRGBA(0.2, 0.4, 0.6, 1), false, false)})
        EXPECT_NE(other.get(), kept.get());
    // The image also keeps the bitmap it made for a scale and returns that one when asked again.
    EXPECT_EQ(kept->bitmapForScale(2).get(), kept->bitmapForScale(2).get());
}

TEST(KesArtSheetEditorHandles, ImagesAndResizing)
{
    const KesArtImagePtr anchor = KSE::imageOfRotationAnchor();
    // The rotation anchor takes no arguments and is one shared image, unlike the pairs in the
    // table below.
    EXPECT_EQ(anchor.get(), KSE::imageOfRotationAnchor().get());
    EXPECT_EQ(anchor->size(), cg::Size(5, 5));
    kesExpectRect(kesPaintedExtent(*kesShownImage(anchor)), 1, 1, 3, 3, "anchor dot");
    struct Row {
        const char *name;
        // Results of two calls with equal arguments. The row holds both, so their addresses can be
        // compared: these images are made anew each time.
        KesArtImagePtr a, b;
        double size;
    } rows[] = {
        {"bezier handle", KSE::imageOfBezierHandle(true, false), KSE::imageOfBezierHandle(true, false), 9},
        {"origin", KSE::imageOfOrigin(false, true), KSE::imageOfOrigin(false, true), 17},
        {"origin handle", KSE::imageOfOriginHandle(false), KSE::imageOfOriginHandle(false), 9},
        {"start", KSE::imageOfBezierExtensionPointStart(false), KSE::imageOfBezierExtensionPointStart(false), 13},
        {"finish", KSE::imageOfBezierExtensionPointFinish(false), KSE::imageOfBezierExtensionPointFinish(false), 15},
        {"add event", KSE::imageOfAddEvent(false), KSE::imageOfAddEvent(false), 17},
        {"end point", KSE::imageOfGradientEndPoint(false), KSE::imageOfGradientEndPoint(false), 9},
        {"centre point", KSE::imageOfGradientCenterPoint(false), KSE::imageOfGradientCenterPoint(false), 9},
        {"vanishing point", KSE::imageOfVanishingPoint(true), KSE::imageOfVanishingPoint(true), 9},
        {"home", KSE::imageOfHome(true), KSE::imageOfHome(true), 17},
    };
    for (const Row &row : rows) {
        EXPECT_NE(row.a.get(), row.b.get()) << row.name;
        EXPECT_EQ(row.a->size(), cg::Size(row.size, row.size)) << row.name;
        EXPECT_FALSE(row.a->isFlipped()) << row.name;
        EXPECT_FALSE(kesShownImage(row.a)->isBlank()) << row.name;
    }

    // Into a frame twice the design size: behaviour 0 doubles and centres, 3 keeps the design size in the middle.
    for (auto [behaviour, want] : {std::pair{0L, cg::Rect(10, 10, 34, 34)}, std::pair{3L, cg::Rect(18.5, 18.5, 17, 17)}}) {
        KesArtRecording r(60, 60);
        // The tile fills the 17 × 17 design. Behaviour 0 scales it by 34 / 17 = 2; behaviour 3
        // leaves 34 − 17 = 17 spare, half on each side, so it starts at 10 + 8.5 = 18.5.
        KSE::drawHomeUnhovered(*r.context, cg::Rect(10, 10, 34, 34), behaviour);
        kesExpectRect(r.of(Kind::Fill)[0].baseBounds, want, "home tile under " + std::to_string(behaviour));
    }
    // The home marker's tile: opaque, or at 0.8 when hovered; the house always black and opaque.
    KesArtRecording hovered(17, 17);
    KSE::drawHomeHovered(*hovered.context);
    const auto fills = hovered.of(Kind::Fill);
    // Painted in the order tile, house, door; the count must hold before the indexes below are
    // used.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_NEAR(fills[0].alpha, 0.8, 1e-12);
    EXPECT_EQ(fills[1].alpha, 1);
    kesExpectRect(fills[2].bounds, 7, 3, 3, 6, "door");
}
