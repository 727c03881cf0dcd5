#include "artwork/KesArtSheetCursors.h"

#include "KesArtImageShown.h"

#include "artwork/KesArtResizing.h"

using C = KesArtSheetCursors;
using Kind = KesArtRecord::Kind;

namespace {

struct ToolCursor {
    const char *name;
    KesArtImagePtr (*image)();
    cg::Size size;
    cg::Point hotSpot; // as the cursor makers give it, from the top-left
    bool badge;
};

const ToolCursor toolCursors[] = {
    {"rectangle", &C::imageOfCursorRectangle, {32, 32}, {6, 6}, true},
    {"type", &C::imageOfCursorType, {32, 32}, {6, 6}, true},
    {"oval", &C::imageOfCursorOval, {32, 32}, {6, 6}, true},
    {"polygon", &C::imageOfCursorPolygon, {32, 32}, {6, 6}, true},
    {"star", &C::imageOfCursorStar, {32, 32}, {6, 6}, true},
    {"scene", &C::imageOfCursorScene, {34, 32}, {6, 6}, true},
    {"scroll", &C::imageOfCursorScroll, {32, 32}, {6, 6}, true},
    {"zoom in", &C::imageOfCursorZoomIn, {32, 32}, {6, 6}, false},
    {"zoom out", &C::imageOfCursorZoomOut, {32, 32}, {6, 6}, false},
    {"symbol", &C::imageOfCursorSymbol, {32, 32}, {6, 6}, true},
    {"bezier", &C::imageOfCursorBezier, {32, 32}, {7, 4}, false},
    {"bezier close", &C::imageOfCursorBezierClose, {32, 32}, {7, 4}, false},
    {"bezier add", &C::imageOfCursorBezierAdd, {32, 32}, {7, 4}, false},
    {"I-beam", &C::imageOfCursorIBeamWhite, {17, 25}, {9, 13}, false},
};

} // namespace

TEST(KesArtSheetCursors, PaletteAndImagesMadeOnce)
{
    EXPECT_TRUE(C::clearWhite()->hasComponents(0.968, 0.968, 0.968, 0.1));
    EXPECT_EQ(C::clearWhite().get(), C::clearWhite().get());
    ASSERT_EQ(C::paletteEntries().size(), 1u);
    EXPECT_STREQ(C::paletteEntries()[0].name, "clearWhite");
    for (const ToolCursor &t : toolCursors) {
        const KesArtImagePtr image = t.image();
        ASSERT_TRUE(image) << t.name;
        EXPECT_EQ(image.get(), t.image().get()) << t.name;
        EXPECT_EQ(image->size(), t.size) << t.name;
        EXPECT_FALSE(image->isFlipped()) << t.name;
        const auto shown = kesShownImage(image);
        // The hot spot falls on the drawing: the badge's centre, the nib's tip, the lens, the I-beam's middle.
        const int column = int(t.hotSpot.x), row = int(t.size.height) - 1 - int(t.hotSpot.y);
        EXPECT_GT(shown->at(column, row).a, 0.5) << t.name << " hot spot";
        if (t.badge) {
            EXPECT_LT(shown->at(column, row).r, 0.55) << t.name << " the badge's dark centre";
        }
    }
}

TEST(KesArtSheetCursors, PlusSignAndItsBadge)
{
    // The design-size form equals the frame form with the design rectangle under every behaviour.
    KesArtRecording design(13, 13);
    C::drawPlusSign(*design.context);
    for (long behaviour : {0L, 1L, 2L, 3L, 7L}) {
        KesArtRecording framed(13, 13);
        C::drawPlusSign(*framed.context, cg::Rect(0, 0, 13, 13), behaviour);
        EXPECT_TRUE(kesSamePixels(design, framed)) << behaviour;
    }
    kesExpectColor(design.at(6, 6), cg::RGBA{0, 0, 0, 1}, "black centre");
    kesExpectColor(design.at(2, 6), cg::RGBA{1, 1, 1, 1}, "white arm");
    // Scaled by 2, the shadow's blur doubles.
    KesArtRecording doubled(26, 26);
    C::drawPlusSign(*doubled.context, cg::Rect(0, 0, 26, 26), 0);
    EXPECT_EQ(doubled.of(Kind::Fill)[0].shadowBlur, 4);
    EXPECT_EQ(design.of(Kind::Fill)[0].shadowBlur, 2);

    // In a cursor the badge is clipped to (0, 19, 13, 13): its shadow, which reaches past x 13 unclipped, stops
    // there (looked at four pixels to the point, where the faint edge of the blur shows).
    KesArtRecording unclipped(32, 32, 4);
    unclipped.context->translate(0, 19);
    C::drawPlusSign(*unclipped.context, cg::Rect(0, 0, 13, 13), 2);
    ASSERT_GT(unclipped.at(52, 102).a, 0);
    const auto rectangle = kesShownImage(C::imageOfCursorRectangle(), 4);
    for (int y = 96; y < 128; ++y) EXPECT_EQ(rectangle->at(52, y).a, 0) << y;
}

TEST(KesArtSheetCursors, ShapesPenSceneAndZoom)
{
    // A shape tool: its outline white with the cursor shadow, its body the dark gradient, then the badge.
    KesArtRecording r(32, 32);
    C::drawCursorRectangle(*r.context);
    const KesArtRecord outline = r.of(Kind::Fill)[0];
    kesExpectRect(outline.bounds, 12, 4, 16, 16, "outline");
    EXPECT_TRUE(outline.shadowed);
    EXPECT_EQ(outline.shadowBlur, 2);
    EXPECT_EQ(outline.shadowOffset, cg::Size(0, 0));
    const KesArtRecord body = r.of(Kind::Gradient)[0];
    kesExpectRect(body.bounds, 13, 5, 14, 14, "body");
    EXPECT_EQ(body.angle, -90);
    EXPECT_GT(r.at(20, 17).r, r.at(20, 6).r); // lighter at the top

    // The letter A's counter is a hole: only the outline's shadow falls into it (looked at four pixels to the point).
    const auto type = kesShownImage(C::imageOfCursorType(), 4);
    kesExpectColor(type->at(80, 32), cg::RGBA{1, 1, 1, 1}, "the A's white outline");
    EXPECT_LT(type->at(71, 53).r, 0.05);
    EXPECT_LT(type->at(71, 53).a, 0.9);

    // The scene cursor's blue card shows one point round the page.
    const auto scene = kesShownImage(C::imageOfCursorScene());
    const cg::RGBA blue{0.085, 0.76, 1, 1};
    for (auto [x, y] : {std::pair{14, 10}, std::pair{29, 10}, std::pair{20, 21}, std::pair{20, 2}})
        kesExpectColor(scene->at(x, y), blue, "card at " + std::to_string(x) + "," + std::to_string(y), 0.05);
    EXPECT_GT(scene->at(20, 10).r, 0.9); // the page

    // The pens: the close ring and the add cross beside the nib; the plain pen has neither.
    const auto pen = kesShownImage(C::imageOfCursorBezier()), close = kesShownImage(C::imageOfCursorBezierClose()),
               add = kesShownImage(C::imageOfCursorBezierAdd());
    EXPECT_LT(pen->at(21, 7).a, 0.05);
    EXPECT_GT(close->at(21, 7).a, 0.9);
    kesExpectColor(add->at(22, 13), cg::RGBA{0.107, 0.107, 0.107, 1}, "add cross");

    // Zoom: in shows a cross in the lens, out a bar.
    const auto in = kesShownImage(C::imageOfCursorZoomIn()), out = kesShownImage(C::imageOfCursorZoomOut());
    kesExpectColor(in->at(7, 25), cg::RGBA{0, 0, 0, 1}, "cross arm");
    kesExpectColor(out->at(7, 25), cg::RGBA{1, 1, 1, 1}, "lens above the bar");
    kesExpectColor(out->at(9, 23), cg::RGBA{0, 0, 0, 1}, "bar");

    // The symbol cursor writes the recycling sign from the top of its box, black, centred; the line
    // is taller than the box and still shows.
    KesArtRecording symbol(32, 32);
    C::drawCursorSymbol(*symbol.context);
    const auto texts = symbol.of(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->string(), QString::fromUtf8("\u267B\uFE0E"));
    EXPECT_EQ(texts[0].text->runs()[0].font->size(), 25);
    EXPECT_EQ(texts[0].text->paragraphStyle().alignment, ct::TextAlignment::Center);
    kesExpectRect(texts[0].bounds, 6, 1, 26, 24, "symbol box");
    EXPECT_NEAR(texts[0].textRect.maxY(), 25, 1e-9);
    int inked = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = 13; x < 32; ++x) inked += symbol.at(x, y).a > 0.5;
    EXPECT_GT(inked, 40);

    // The I-beam: translucent black body, white strokes, no badge.
    const auto beam = kesShownImage(C::imageOfCursorIBeamWhite());
    kesExpectColor(beam->at(8, 16), cg::RGBA{1, 1, 1, 1}, "white stem", 0.05);
    EXPECT_NEAR(beam->at(4, 21).a, 0.709, 0.1);
    EXPECT_LT(beam->at(4, 21).r, 0.1);
    EXPECT_EQ(beam->at(1, 21).a, 0);
}
