/*
 * Checks the light and dark preview sheets against the one table that places their glyphs. Each
 * test paints sheets into recordings and then looks at the paint records, the pixels or both. The
 * table supplies most expected rectangles, so moving an instance touches this code only where a
 * place is spelled out as a number. The light sheet measures 1449 × 268 and the dark one 1449 ×
 * 343, with y counted upward from the bottom edge.
 */
#include "artwork/KesArtSheetIcons.h"
#include "artwork/KesArtSheetIconsPreviewTable.h"

#include "KesArtSheetIconsTesting.h"

#include <map>

using namespace kes::icontest;
using kes::icons::PreviewGlyph;
using kes::icons::PreviewPair;
using kes::icons::previewInstances;

namespace {
// Paints the light sheet in fixed palette colours, so that a caller varies just the frame, the
// resizing behaviour and the stroke.
void light(KesArtContext &c, const cg::Rect &frame, long resizing, const Color &stroke = KSI::iconWarmNeutralBottomColor())
{
    KSI::drawLightPreview(c, frame, resizing, KSI::utilityColorTop(), KSI::utilityColorBottom(), KSI::iconWarmNeutralTopColor(),
                          KSI::iconWarmNeutralBottomColor(), stroke, background(), KSI::iconWarmNeutralTopColor(),
                          KSI::iconWarmNeutralBottomColor());
}
} // namespace

TEST(KesArtSheetIconsPreviews, OneTableOfFortySixInstancesDrivesBothSheets)
{
    const auto &table = previewInstances();
    ASSERT_EQ(table.size(), 46u);
    std::map<PreviewGlyph, int> count;
    for (const auto &row : table) ++count[row.glyph];
    // The two counts work together: 46 rows less 8 pills leave 38 rows, and 39 distinct glyphs
    // less the pill leave 38 glyphs, so no other glyph can occur twice.
    EXPECT_EQ(count[PreviewGlyph::Canvas1], 8);
    EXPECT_EQ(count.size(), 39u); // every other glyph once
    // The rows the sheets differ in.
    EXPECT_EQ(table[14].glyph, PreviewGlyph::Embed);
    EXPECT_EQ(table[14].light, cg::Point(615, 227));
    EXPECT_EQ(table[14].dark, cg::Point(625, 302));
    EXPECT_EQ(table[14].lightPrimary, PreviewPair::P);
    EXPECT_EQ(table[14].darkPrimary, PreviewPair::T);
    EXPECT_EQ(table[23].glyph, PreviewGlyph::Expand);
    EXPECT_EQ(table[23].darkSecondary, PreviewPair::WTopTwice);
    EXPECT_EQ(table[37].glyph, PreviewGlyph::Cloud);
    EXPECT_EQ(table[37].dark, cg::Point(1203, 302));

    // Both sheets paint the instances in the table's order: eight labelled pills each, at their places.
    KesArtRecording l(1449, 268), d(1449, 343);
    light(*l.context, cg::Rect(0, 0, 1449, 268), 0);
    KSI::drawDarkPreview(*d.context, KSI::iconWarmNeutralBottomColor(), background());
    const auto lightTexts = l.of(Kind::Text), darkTexts = d.of(Kind::Text);
    ASSERT_EQ(lightTexts.size(), 8u);
    ASSERT_EQ(darkTexts.size(), 8u);
    // Advances on pill rows alone, because the table mixes them with glyphs that paint no text;
    // the nth Canvas1 row has to match the nth text record.
    std::size_t pill = 0;
    for (const auto &row : table) {
        if (row.glyph != PreviewGlyph::Canvas1) continue;
        EXPECT_NEAR(lightTexts[pill].baseBounds.minX(), row.light.x, 1e-9) << pill;
        EXPECT_NEAR(darkTexts[pill].baseBounds.minX(), row.dark.x, 1e-9) << pill;
        ++pill;
    }
}

TEST(KesArtSheetIconsPreviews, EachGlyphIsClippedToItsOwnRectangle)
{
    for (bool dark : {false, true}) {
        const double h = dark ? 343 : 268;
        KesArtRecording r(1449, int(h));
        if (dark)
            KSI::drawDarkPreview(*r.context, KSI::iconWarmNeutralBottomColor(), background());
        else
            light(*r.context, cg::Rect(0, 0, 1449, h), 0);
        std::vector<cg::Rect> rects;
        for (const auto &row : previewInstances()) {
            const cg::Point at = dark ? row.dark : row.light;
            rects.emplace_back(at.x, at.y, row.size.width, row.size.height);
        }
        int outside = 0, inside = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                // 1/255 is about 0.0039, so a single step of 8-bit alpha still counts as empty.
                if (r.at(x, y).a < 0.004) continue;
                const cg::Point p(x + 0.5, y + 0.5);
                bool in = false;
                for (const cg::Rect &rect : rects) in = in || rect.contains(p);
                in ? ++inside : ++outside;
            }
        EXPECT_EQ(outside, 0) << (dark ? "dark" : "light");
        // Whatever is painted, it is painted under a clip to one instance's rectangle.
        KesArtRecording clipped(1449, int(h));
        int unclipped = 0, painted = 0;
        // The recorder is called while the sheet is being painted, so the clip read here is the
        // one in force for that record. Reading it after the drawing would tell nothing.
        clipped.context->setRecorder([&](const KesArtRecord &rec) {
            if (rec.kind == Kind::BeginLayer || rec.kind == Kind::EndLayer) return;
            ++painted;
            // The clip box comes in the current user space; the CTM takes it to the sheet's base
            // space, in which the table gives its rectangles.
            const cg::Rect clip = clipped.bitmap->clipBoundingBox().applying(clipped.bitmap->getCTM());
            bool within = false;
            for (const cg::Rect &rect : rects)
                within = within || (clip.minX() >= rect.minX() - 1e-6 && clip.maxX() <= rect.maxX() + 1e-6 &&
                                    clip.minY() >= rect.minY() - 1e-6 && clip.maxY() <= rect.maxY() + 1e-6);
            if (!within) ++unclipped;
        });
        if (dark)
            KSI::drawDarkPreview(*clipped.context, KSI::iconWarmNeutralBottomColor(), background());
        else
            light(*clipped.context, cg::Rect(0, 0, 1449, h), 0);
        // Without this floor the clip check would also pass if no record had arrived at all.
        EXPECT_GT(painted, 200);
        EXPECT_EQ(unclipped, 0) << (dark ? "dark" : "light");
        EXPECT_GT(inside, 20000) << (dark ? "dark" : "light");
        // A glyph whose shapes overhang its rectangle is cut at its edge: the align pull-down's
        // triangle reaches y 0, the bottom of its own rectangle, and nothing lies below.
        const cg::Point align = dark ? cg::Point(1001, 302) : cg::Point(1001, 227);
        EXPECT_GT(r.at(int(align.x + 36), int(align.y + 2)).a, 0.5);
        EXPECT_LT(r.at(int(align.x + 36), int(align.y - 1)).a, 0.004);
    }
}

TEST(KesArtSheetIconsPreviews, AtHalfSizeTheGlyphsKeepTheirDesignShadows)
{
    KesArtRecording r(725, 134, 2);
    light(*r.context, cg::Rect(0, 0, 724.5, 134), KesArtSheetResizingBehaviorStretch);
    // Had they shrunk with the frame, a highlight of (0, −1)/1 would be recorded as (0, −0.5)/0.5.
    EXPECT_EQ(shadowsOf(r), (std::set<std::tuple<double, double, double>>{{1, -1, 2}, {0, -1, 2}, {0, -1, 1}, {0, -21, 1.5}}));
    // ... while the glyphs themselves are half their size.
    const KesArtRecord *first = r.first(Kind::Fill);
    ASSERT_TRUE(first);
    // The doubled bitmap scale and the halved frame cancel out, 2 × 0.5 = 1, so a shape's base
    // width equals its design width; half of it is the width in points.
    EXPECT_NEAR(first->baseBounds.size.width / 2, first->bounds.size.width / 2, 1e-9);
}

TEST(KesArtSheetIconsPreviews, TheDarkSheetTakesOnlyItsBackgroundAndSendToBacksStroke)
{
    KesArtRecording a(1449, 343), b(1449, 343), c(1449, 343);
    KSI::drawDarkPreview(*a.context, red(), background());
    KSI::drawDarkPreview(*b.context, blue(), background());
    KSI::drawDarkPreview(*c.context, red(), KesArtColor::black()->withAlpha(0.2));
    // The first two drawings differ in the first colour alone and must match pixel for pixel,
    // while the third changes nothing but the background.
    EXPECT_TRUE(sameBitmap(a, b));
    EXPECT_FALSE(sameBitmap(a, c));
    // The light sheet's parameters reach its glyphs: its primary pair only Embed, UnembedNotUsed and Simulator.
    KesArtRecording p(1449, 268), q(1449, 268);
    KSI::drawLightPreview(*p.context, red(), red(), KSI::iconWarmNeutralTopColor(), KSI::iconWarmNeutralBottomColor(), red(), background(),
                          KSI::iconWarmNeutralTopColor(), KSI::iconWarmNeutralBottomColor());
    KSI::drawLightPreview(*q.context, blue(), blue(), KSI::iconWarmNeutralTopColor(), KSI::iconWarmNeutralBottomColor(), red(), background(),
                          KSI::iconWarmNeutralTopColor(), KSI::iconWarmNeutralBottomColor());
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            // Red against blue shows in the red channel, so this one comparison finds the pixels
            // that the primary pair reaches.
            if (std::fabs(p.at(x, y).r - q.at(x, y).r) < 0.01) continue;
            // Each x range is a glyph's left edge plus its design width: 615 + 44 = 659, 671 + 38
            // = 709 and 1207 + 32 = 1239. The row they stand on starts at y 227.
            const bool inPrimaryGlyph = y >= 227 && ((x >= 615 && x < 659) || (x >= 671 && x < 709) || (x >= 1207 && x < 1239));
            ASSERT_TRUE(inPrimaryGlyph) << x << "," << y;
        }
}
