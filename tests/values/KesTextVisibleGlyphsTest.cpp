#include "values/KesTextVisibleGlyphs.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace {

KesTextLayoutFields kesVisibleText(long vertical)
{
    QStringList rows;
    for (int i = 0; i < 200; ++i) rows << QStringLiteral("row %1 ab").arg(i);
    KesTextLayoutFields t;
    t.string = rows.join(QLatin1Char('\n'));
    t.fontName = QStringLiteral("Inter-Regular");
    t.fontSize = 12;
    t.verticalAlignmentMode = vertical;
    return t;
}

bool kesSameBox(const cg::Rect &a, const cg::Rect &b)
{
    return std::abs(a.minX() - b.minX()) < 1e-9 && std::abs(a.minY() - b.minY()) < 1e-9 && std::abs(a.maxX() - b.maxX()) < 1e-9 &&
           std::abs(a.maxY() - b.maxY()) < 1e-9;
}

bool kesHasBox(const std::vector<cg::PathRef> &paths, const cg::Rect &box)
{
    return std::any_of(paths.begin(), paths.end(), [&](const cg::PathRef &p) { return kesSameBox(p->pathBoundingBox(), box); });
}

} // namespace

// The glyphs given for a visible rectangle are the text's own glyphs at
// their own places (as the whole text's outlines place them), every glyph
// that meets the rectangle among them, and none further than two lines
// from it: for each vertical alignment, the layer's own rectangle, a band
// far down the text, everything, and nothing.
TEST(KesTextVisibleGlyphs, TheGlyphsOfTheLinesMeetingTheVisibleRectangle)
{
    const cg::Rect rect(0, 0, 120, 60);
    const struct {
        const char *name;
        long vertical;
        cg::Rect visible;
        bool few;
    } cases[] = {
        {"top, the layer", KesTextVerticalAlignmentMode_Top, rect, true},
        {"middle, the layer", KesTextVerticalAlignmentMode_Middle, rect, true},
        {"bottom, the layer", KesTextVerticalAlignmentMode_Bottom, rect, true},
        {"top, far down", KesTextVerticalAlignmentMode_Top, cg::Rect(0, 1500, 120, 30), true},
        {"middle, everything", KesTextVerticalAlignmentMode_Middle, cg::Rect(-1e9, -1e9, 2e9, 2e9), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KesTextLayoutFields t = kesVisibleText(c.vertical);
        const std::vector<cg::PathRef> all = KesTextLayout::glyphPathsInRect(t, rect);
        const std::vector<cg::PathRef> shown = KesTextVisibleGlyphPathsInRect(t, rect, c.visible);
        ASSERT_GT(all.size(), 1000u);
        ASSERT_FALSE(shown.empty());
        if (c.few) EXPECT_LT(shown.size(), all.size() / 20);
        else EXPECT_EQ(shown.size(), all.size());
        const double line = 12 * 1.3;
        for (const cg::PathRef &path : shown) {
            const cg::Rect box = path->pathBoundingBox();
            EXPECT_TRUE(kesHasBox(all, box)) << box.minX() << ", " << box.minY();
            EXPECT_GE(box.maxY(), c.visible.minY() - 2 * line);
            EXPECT_LE(box.minY(), c.visible.maxY() + 2 * line);
        }
        for (const cg::PathRef &path : all)
            if (path->pathBoundingBox().intersects(c.visible)) {
                EXPECT_TRUE(kesHasBox(shown, path->pathBoundingBox()));
            }
    }
    EXPECT_TRUE(KesTextVisibleGlyphPathsInRect(kesVisibleText(KesTextVerticalAlignmentMode_Top), rect, cg::Rect::null()).empty());
}
