/*
 * Checks the drawing of the version history: the branch popup button in its focused and unfocused
 * looks, the branch tag in lists, and the version dots. Each test draws into a KesArtRecording,
 * then reads the recorded fills, strokes, gradients, texts and layers for geometry and order, and
 * the pixels for what ends up visible. Records are told apart by kind, layer depth and, where
 * needed, width or alpha.
 */
#include "artwork/KesArtSheetHistory.h"

#include "KesArtRecording.h"

#include "platform/imageio/CGImage.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using K = KesArtRecord::Kind;
using H = KesArtSheetHistory;
// Tolerance for geometry computed in doubles, where only rounding may differ; sampled pixels get
// far wider ones.
constexpr double exact = 1e-9;

// Expected colours are written out here as numbers, so a changed constant in the drawing code
// fails the tests.
const cg::RGBA lightBlue{0.271, 0.725, 0.957, 1}, darkBlue{0.164, 0.435, 0.572, 1}, lightOrange{0.975, 0.655, 0.302, 1},
    darkOrange{0.842, 0.464, 0.261, 1}, orangeShade{0.712, 0.392, 0.221, 1}, keyGrey{0.608, 0.605, 0.656, 1};

// The records painted at depth 0 outside any inner shadow: the body's ramp, the highlight, the arrows.
std::vector<KesArtRecord> topLevel(const KesArtRecording &r, K kind)
{
    // Keeps the order of painting, so callers may index the result: with a highlight, entry 0 is
    // the highlight and the arrows follow.
    std::vector<KesArtRecord> out;
    for (const KesArtRecord &record : r.of(kind))
        if (record.layerDepth == 0) out.push_back(record);
    return out;
}

} // namespace

// Draws both looks without the highlight and checks each part of the button: body, segment, title
// and arrows.
TEST(KesArtSheetHistory, PopupLooksBodySegmentTitleAndArrows)
{
    struct Row {
        const char *name;
        // The look selects the function, and with it the segment, the shade and both alphas;
        // isFocused changes only the body's ramp. The third row separates the two: blue body,
        // orange segment.
        bool focusedLook, isFocused;
        cg::RGBA bodyBottom, segment, shade;
        double segmentAlpha, titleAlpha;
    } rows[] = {
        {"unfocused", false, false, lightBlue, darkBlue, darkBlue, 0.3, 0.9},
        {"focused", true, true, lightOrange, darkOrange, orangeShade, 0.7, 0.98},
        {"focused look, not focused", true, false, lightBlue, darkOrange, orangeShade, 0.7, 0.98},
    };
    for (const Row &row : rows) {
        KesArtRecording r(160, 30);
        const cg::Rect frame(10, 2, 140, 24);
        if (row.focusedLook) H::drawFocusedBranchPopupButton(*r.context, frame, QStringLiteral("main"), row.isFocused, false);
        else H::drawUnfocusedBranchPopupButton(*r.context, frame, QStringLiteral("main"), false);
        const auto ramps = topLevel(r, K::Gradient);
        ASSERT_EQ(ramps.size(), 1u) << row.name;
        kesExpectRect(ramps[0].bounds, frame, row.name, exact);
        EXPECT_EQ(ramps[0].angle, 90) << row.name;
        // The frame starts at y = 2, so row 3 lies just above its bottom edge, where the ramp is
        // still close to its first colour.
        kesExpectColor(r.at(40, 3), row.bodyBottom, std::string(row.name) + " body at its bottom", 0.04);

        const auto layers = r.of(K::BeginLayer);
        // The segment is painted inside a transparency layer, so it is sought at depth 1 by its
        // width of 20; the end check below must come before the iterator is used.
        const auto segment = std::find_if(r.records.begin(), r.records.end(), [](const KesArtRecord &rec) {
            return rec.kind == K::Fill && rec.layerDepth == 1 && rec.bounds.size.width == 20;
        });
        ASSERT_NE(segment, r.records.end()) << row.name;
        EXPECT_EQ(segment->color, row.segment) << row.name;
        kesExpectRect(segment->bounds, frame.maxX() - 20, frame.minY(), 20, 24, std::string(row.name) + " segment", exact);
        bool segmentLayer = false, titleLayer = false;
        // The layers are recognised by alpha alone, so the test does not depend on how many there
        // are or in what order they begin.
        for (const KesArtRecord &layer : layers) {
            segmentLayer |= std::fabs(layer.alpha - row.segmentAlpha) < 1e-12;
            titleLayer |= std::fabs(layer.alpha - row.titleAlpha) < 1e-12;
        }
        EXPECT_TRUE(segmentLayer) << row.name;
        EXPECT_TRUE(titleLayer) << row.name;

        const auto texts = r.of(K::Text);
        ASSERT_EQ(texts.size(), 1u) << row.name;
        EXPECT_EQ(texts[0].shadowColor, row.shade) << row.name;
        EXPECT_EQ(texts[0].shadowOffset, cg::Size(0, 1)) << row.name;
        EXPECT_EQ(texts[0].text->paragraphStyle().alignment, ct::TextAlignment::Left) << row.name;
        EXPECT_EQ(texts[0].text->runs()[0].font->size(), ct::SystemFontSize()) << row.name;
        const auto arrows = topLevel(r, K::Fill);
        // Without the highlight only the two arrows are filled at depth 0. The segment's fill lies
        // in a layer and does not count.
        ASSERT_EQ(arrows.size(), 2u) << row.name;
        for (const KesArtRecord &arrow : arrows) {
            EXPECT_EQ(arrow.color, (cg::RGBA{1, 1, 1, 1})) << row.name;
            EXPECT_EQ(arrow.shadowColor, row.shade) << row.name;
        }
    }
}

TEST(KesArtSheetHistory, DispatcherClipsAndMovesToTheFrame)
{
    const cg::Rect frame(20, 10, 120, 24);
    KesArtRecording viaDispatcher(160, 40), direct(160, 40);
    H::drawBranchPopupButton(*viaDispatcher.context, frame, QStringLiteral("main"), false, true);
    // Repeats by hand what the dispatcher should do: move the origin to the frame's corner, then
    // draw in a frame of the same size at zero. QImage's comparison looks at the pixels, so both
    // pictures must agree everywhere.
    direct.context->translate(frame.minX(), frame.minY());
    H::drawUnfocusedBranchPopupButton(*direct.context, cg::Rect(0, 0, 120, 24), QStringLiteral("main"), true);
    EXPECT_EQ(viaDispatcher.bitmap->createImage()->qImage(), direct.bitmap->createImage()->qImage());
    KesArtRecording focused(160, 40);
    // The dispatcher's one focus flag must select the orange look and its focused body together.
    H::drawBranchPopupButton(*focused.context, frame, QStringLiteral("main"), true, false);
    kesExpectColor(focused.at(40, 11), lightOrange, "the orange body", 0.04);
    // Nothing spills out of the frame.
    EXPECT_LT(focused.at(19, 20).a, 0.01);
    // The frame spans x from 20 to 140, so columns 19 and 140 are the first ones outside it on
    // either side.
    EXPECT_LT(focused.at(140, 20).a, 0.01);
}

// Runs the same checks at the usual height of 24 and at 40, to show which parts follow the height
// and which keep a fixed distance from the bottom.
TEST(KesArtSheetHistory, HighlightTitleAndArrowsKeepTheirPlacesInATallFrame)
{
    for (double h : {24.0, 40.0}) {
        KesArtRecording r(200, 50);
        const double x = 10, y = 3, w = 150, maxX = x + w;
        H::drawUnfocusedBranchPopupButton(*r.context, cg::Rect(x, y, w, h), QStringLiteral("feature"), true);
        const auto top = topLevel(r, K::Fill);
        ASSERT_EQ(top.size(), 3u);
        // Black at 0.2 over the whole body, the segment included, before the title and arrows.
        kesExpectRect(top[0].bounds, x, y, w, h, "highlight", exact);
        EXPECT_EQ(top[0].color, (cg::RGBA{0, 0, 0, 1}));
        EXPECT_NEAR(top[0].alpha, 0.2, 1e-12);
        // Offsets count from the frame's bottom, whatever the height. With maxX = 160 both arrows
        // start at x = 146, inside the 20-wide segment that begins at 140.
        kesExpectRect(top[1].bounds, maxX - 14, y + 4.5, 7, 5.5, "lower arrow", exact);
        kesExpectRect(top[2].bounds, maxX - 14, y + 15, 7, 5.5, "upper arrow", exact);
        EXPECT_NEAR(top[1].alpha, 1, 1e-12);
        const auto texts = r.of(K::Text);
        ASSERT_EQ(texts.size(), 1u);
        // The width loses 8 at the left and 20 for the segment: 150 − 28 = 122. The height loses
        // 5, giving 19 or 35, so the rectangle's top stays 5 below the frame's at both heights.
        kesExpectRect(texts[0].textRect, x + 8, y, w - 28, h - 5, "title hangs 5 below the top", exact);
        std::size_t highlight = 0, title = 0;
        for (std::size_t i = 0; i < r.records.size(); ++i) {
            if (r.records[i].kind == K::Fill && r.records[i].layerDepth == 0 && r.records[i].alpha == 0.2) highlight = i;
            if (r.records[i].kind == K::Text) title = i;
        }
        // The highlight has to be painted first, or it would darken the title as well.
        EXPECT_LT(highlight, title);
    }
}

TEST(KesArtSheetHistory, NoTitleOrNoRoomForOneDrawsTheRest)
{
    KesArtRecording titled(60, 30), untitled(60, 30);
    H::drawUnfocusedBranchPopupButton(*titled.context, cg::Rect(0, 0, 60, 24), QStringLiteral("x"), true);
    H::drawUnfocusedBranchPopupButton(*untitled.context, cg::Rect(0, 0, 60, 24), std::nullopt, true);
    EXPECT_TRUE(untitled.of(K::Text).empty());
    // Leaving out the title must not drop any other part: the fills and gradients are as many as
    // with one.
    EXPECT_EQ(untitled.of(K::Fill).size(), titled.of(K::Fill).size());
    EXPECT_EQ(untitled.of(K::Gradient).size(), titled.of(K::Gradient).size());
    // Narrower than the decorations: no title rectangle of negative width, the rest as usual.
    for (double w : {20.0, 28.0}) {
        // The title gets w − 28, so 20 leaves −8 and 28 leaves exactly 0; neither may produce a
        // text record. The three fills are the highlight and two arrows.
        KesArtRecording narrow(60, 30);
        H::drawFocusedBranchPopupButton(*narrow.context, cg::Rect(0, 0, w, 24), QStringLiteral("a long branch name"), true, true);
        EXPECT_TRUE(narrow.of(K::Text).empty()) << w;
        EXPECT_EQ(topLevel(narrow, K::Fill).size(), 3u) << w;
    }
    for (double w : {8.0, 12.0}) {
        // The list tag takes 12 from the width, so 8 leaves −4 and 12 leaves 0. The tag itself is
        // still drawn.
        KesArtRecording list(60, 30);
        H::drawListBranchButton(*list.context, cg::Rect(0, 0, w, 22), QStringLiteral("main"), false);
        EXPECT_TRUE(list.of(K::Text).empty()) << w;
        EXPECT_EQ(list.of(K::Gradient).size(), 1u) << w;
    }
    // One unit past the limit, 29 − 28 = 1, is enough for the title to be drawn.
    KesArtRecording wide(60, 30);
    H::drawFocusedBranchPopupButton(*wide.context, cg::Rect(0, 0, 29, 24), QStringLiteral("a"), true, false);
    EXPECT_EQ(wide.of(K::Text).size(), 1u);
}

TEST(KesArtSheetHistory, ListBranchTagPointHighlightBandAndTitle)
{
    const double x = 20, y = 5, w = 80, h = 30;
    KesArtRecording r(260, 40);
    H::drawListBranchButton(*r.context, cg::Rect(x, y, w, h), QStringLiteral("main"), true);
    // Points into the recording's own records, or is null if no gradient was drawn, hence the
    // assertion before its use.
    const KesArtRecord *tag = r.first(K::Gradient);
    ASSERT_TRUE(tag);
    kesExpectRect(tag->bounds, x, y + 3, w, h - 6, "tag, 3 inside at top and bottom", exact);
    // The point lies at y + 11, not at the middle of a frame 30 high.
    ASSERT_GE(tag->elements.size(), 5u);
    // The third point of a curve element is its end, here the tag's tip at (100, 16); the middle
    // of the frame would be y = 20.
    EXPECT_EQ(tag->elements[3].points[2], cg::Point(x + w, y + 11));
    EXPECT_GT(r.at(int(x + w - 2), int(y + 11)).a, 0.5);
    // Five units higher the tag has already tapered away at this column. The highlight band still
    // covers the pixel with 0.2, which is why the limit is 0.3 and not near zero.
    EXPECT_LT(r.at(int(x + w - 2), int(y + 16)).a, 0.3);
    // Black at 0.2 leaves 0.8 of the colour beneath, so red 0.834 becomes about 0.667.
    kesExpectColor(r.at(int(x + 30), int(y + 6)), {0.834 * 0.8, 0.830 * 0.8, 0.900 * 0.8, 1}, "tag grey under the highlight", 0.03);
    const auto fills = topLevel(r, K::Fill);
    ASSERT_EQ(fills.size(), 1u);
    // The band runs from 19 to 235, far past the tag's end at 100; the canvas is 260 wide to hold
    // all of it.
    kesExpectRect(fills[0].bounds, x - 1, y + 4, w + 136, h - 8, "highlight band", exact);
    EXPECT_NEAR(fills[0].alpha, 0.2, 1e-12);
    // Beyond the tag's point the band darkens what lies there too.
    EXPECT_GT(r.at(int(x + w + 20), int(y + 15)).a, 0.15);
    const auto texts = r.of(K::Text);
    ASSERT_EQ(texts.size(), 1u);
    // With the numbers above: x = 25, y = 9, 68 wide and 22 high, leaving 5 free before the title
    // and 7 after it.
    kesExpectRect(texts[0].textRect, x + 5, y + 4, w - 12, h - 8, "title", exact);
    EXPECT_EQ(texts[0].text->runs()[0].font->size(), ct::SmallSystemFontSize());
    EXPECT_EQ(texts[0].text->runs()[0].font->postScriptName(), ct::BoldSystemFontOfSize(11)->postScriptName());
    EXPECT_EQ(*texts[0].text->runs()[0].color, (cg::RGBA{0, 0, 0, 1}));
    kesExpectColor(texts[0].shadowColor, {1, 1, 1, 0.85}, "tag shadow", 1e-12);
}

TEST(KesArtSheetHistory, VersionDots)
{
    struct Row {
        bool focused, highlighted, selected;
        // Rings in the order they are painted: the focus ring, blue at 0.6, comes before the
        // orange highlight ring. The core's colour depends on selection alone.
        std::vector<cg::RGBA> strokes;
        cg::RGBA core;
    } rows[] = {
        {false, false, false, {}, keyGrey},
        {false, false, true, {}, lightBlue},
        {true, false, false, {{lightBlue.r, lightBlue.g, lightBlue.b, 0.6}}, keyGrey},
        {true, true, true, {{lightBlue.r, lightBlue.g, lightBlue.b, 0.6}, lightOrange}, lightBlue},
        {false, true, false, {lightOrange}, keyGrey},
    };
    for (const Row &row : rows) {
        KesArtRecording r(14, 14);
        H::drawKeyVersion(*r.context, row.focused, row.highlighted, row.selected);
        const std::string name = std::to_string(row.focused) + std::to_string(row.highlighted) + std::to_string(row.selected);
        const auto strokes = r.of(K::Stroke);
        ASSERT_EQ(strokes.size(), row.strokes.size()) << name;
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            kesExpectColor(strokes[i].color, row.strokes[i], name + " ring", 1e-12);
            EXPECT_EQ(strokes[i].lineWidth, 2) << name;
            kesExpectRect(strokes[i].baseBounds, 1, 1, 12, 12, name + " ring", exact);
        }
        const auto fills = r.of(K::Fill);
        ASSERT_EQ(fills.size(), 1u) << name;
        kesExpectColor(fills[0].color, row.core, name + " core", 1e-12);
        // The core is centred, 4 + 6 + 4 = 14, and leaves a gap of 2 to the ring's inner edge at
        // 2.
        kesExpectRect(fills[0].baseBounds, 4, 4, 6, 6, name + " core", exact);
    }
    // The highlight ring is painted last, over the focus ring.
    KesArtRecording both(14, 14);
    H::drawKeyVersion(*both.context, true, true, false);
    EXPECT_EQ(both.records.back().kind, K::Stroke);
    KesArtRecording minor(28, 28);
    H::drawMinorVersion(*minor.context);
    // Twice the design size of 14: the dot's corner goes from 6 to 12 and its side from 2 to 4.
    H::drawMinorVersion(*minor.context, cg::Rect(0, 0, 28, 28), KesArtSheetResizingBehaviorAspectFit);
    ASSERT_EQ(minor.records.size(), 2u);
    kesExpectRect(minor.records[0].baseBounds, 6, 6, 2, 2, "minor dot at design size", exact);
    kesExpectRect(minor.records[1].baseBounds, 12, 12, 4, 4, "scaled by 2", exact);
    kesExpectColor(minor.records[0].color, lightBlue, "minor dot", 1e-12);
}

// One NaN coordinate is enough to make every function here return without painting.
TEST(KesArtSheetHistory, FramesThatAreNotNumbersDrawNothing)
{
    const cg::Rect bad(0, std::nan(""), 100, 24);
    KesArtRecording r(40, 40);
    H::drawBranchPopupButton(*r.context, bad, QStringLiteral("x"), true, true);
    H::drawUnfocusedBranchPopupButton(*r.context, bad, QStringLiteral("x"), true);
    H::drawListBranchButton(*r.context, bad, QStringLiteral("x"), true);
    H::drawKeyVersion(*r.context, bad, KesArtSheetResizingBehaviorAspectFit, true, true, true);
    H::drawMinorVersion(*r.context, bad, KesArtSheetResizingBehaviorAspectFit);
    // All five calls share this recording, so a single record from any of them fails the test. The
    // pixels are checked as well as the records.
    EXPECT_TRUE(r.records.empty());
    EXPECT_TRUE(r.isBlank());
}
