#include "values/KesTextLayout.h"

#include "platform/core/KesLog.h"
#include "platform/text/CTFont.h"
#include "KesLogCapture.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <cmath>
#include <limits>

namespace {

KesTextLayoutFields text(const QString &string, double size = 40)
{
    KesTextLayoutFields t;
    t.string = string;
    t.fontName = QStringLiteral("HelveticaNeue");
    t.fontSize = size;
    return t;
}

cg::Rect boundsOf(const std::vector<cg::PathRef> &paths)
{
    cg::Rect box = cg::Rect::null();
    for (const cg::PathRef &p : paths) box = box.unionWith(p->pathBoundingBox());
    return box;
}

} // namespace

TEST(KesTextLayout, StringAttributes)
{
    KesTextLayoutFields t = text(QStringLiteral("Hello"));
    EXPECT_FALSE(KesTextLayout::attributesForCoreText(t).kern.has_value());
    t.characterSpacing = 0.1;
    ASSERT_TRUE(KesTextLayout::attributesForCoreText(t).kern.has_value());
    EXPECT_NEAR(*KesTextLayout::attributesForCoreText(t).kern, 4, 1e-12);
    t.lineSpacing = 0.5;
    EXPECT_NEAR(KesTextLayout::attributesForAppKit(t).lineHeightMultiple, 1.5, 1e-12);
    EXPECT_EQ(KesTextLayout::attributesForCoreText(t).font->postScriptName(), QStringLiteral("Inter-Regular"));
    // A font that is not installed is laid out in the system font.
    t.fontName = QStringLiteral("NoSuchFont");
    ASSERT_TRUE(KesTextLayout::attributesForCoreText(t).font);
    // Line breaks: non-wrapped with no truncation wraps characters for layout but clips for editing.
    struct Case {
        bool wrapped;
        long truncation;
        KesCTLineBreakMode coreText, appKit;
    } cases[] = {
        {false, KesTextTruncationMode_None, kCTLineBreakByCharWrapping, kCTLineBreakByClipping},
        {false, KesTextTruncationMode_Start, kCTLineBreakByTruncatingHead, kCTLineBreakByTruncatingHead},
        {false, KesTextTruncationMode_End, kCTLineBreakByTruncatingTail, kCTLineBreakByTruncatingTail},
        {false, KesTextTruncationMode_Middle, kCTLineBreakByTruncatingMiddle, kCTLineBreakByTruncatingMiddle},
        {true, KesTextTruncationMode_None, kCTLineBreakByWordWrapping, kCTLineBreakByWordWrapping},
        {true, KesTextTruncationMode_Middle, kCTLineBreakByWordWrapping, kCTLineBreakByWordWrapping},
    };
    for (const Case &k : cases) {
        t.isWrapped = k.wrapped;
        t.truncationMode = k.truncation;
        EXPECT_EQ(KesTextLayout::attributesForCoreText(t).lineBreakMode, k.coreText);
        EXPECT_EQ(KesTextLayout::attributesForAppKit(t).lineBreakMode, k.appKit);
    }
    EXPECT_EQ(KesTextHorizontalAlignmentModeGetCTTextAlignment(KesTextHorizontalAlignmentMode_Natural), kCTTextAlignmentNatural);
    EXPECT_EQ(KesTextHorizontalAlignmentModeGetCTTextAlignment(KesTextHorizontalAlignmentMode_Left), kCTTextAlignmentLeft);
    EXPECT_EQ(KesTextLayout::stringForCoreText(t), QStringLiteral("Hello\n"));
    EXPECT_EQ(KesTextLayout::stringForCoreText(text(QString())), QStringLiteral("\n"));
}

TEST(KesTextLayout, OutOfRangeModesAreReportedAndLaidOutWithTheDefaults)
{
    KesLogCapture log;
    KesTextLayoutFields t = text(QStringLiteral("Hello"));
    t.horizontalAlignmentMode = 5;
    t.truncationMode = 9;
    t.verticalAlignmentMode = -1;
    t.isWrapped = false;
    const KesTextAttributes a = KesTextLayout::attributesForCoreText(t);
    EXPECT_EQ(a.alignment, kCTTextAlignmentCenter);
    EXPECT_EQ(a.lineBreakMode, kCTLineBreakByTruncatingTail);
    EXPECT_EQ(KesTextVerticalAlignmentCoefficientForMode(-1), 0.5);
    EXPECT_FALSE(KesTextLayout::glyphPathsInRect(t, cg::Rect(0, 0, 300, 100)).empty());
    const QString all = log.lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("alignment: Unexpected enum KesTextHorizontalAlignmentMode value of 5.")));
    EXPECT_TRUE(all.contains(QStringLiteral("truncation: Unexpected enum KesTextTruncationMode value of 9.")));
    EXPECT_TRUE(all.contains(QStringLiteral("Unexpected enum KesTextVerticalAlignmentMode value of -1.")));
}

TEST(KesTextLayout, VerticalPlacementInTheRectangle)
{
    KesTextLayoutFields t = text(QStringLiteral("Hello"));
    const double H = KesTextLayout::fittingSizeForSize(t, cg::Size(300, std::numeric_limits<double>::infinity())).height;
    ASSERT_GT(H, 40);
    for (double rectHeight : {200.0, 20.0}) { // roomy, and smaller than the text
        const cg::Rect rect(0, 0, 300, rectHeight);
        double top[3];
        for (long mode = 0; mode < 3; ++mode) {
            t.verticalAlignmentMode = mode;
            top[mode] = boundsOf(KesTextLayout::glyphPathsInRect(t, rect)).minY();
        }
        // Top, middle and bottom move the block by half the free height each.
        EXPECT_NEAR(top[1] - top[0], (rectHeight - H) / 2, 1e-6) << rectHeight;
        EXPECT_NEAR(top[2] - top[0], rectHeight - H, 1e-6) << rectHeight;
    }
    // Under top alignment the glyphs begin near the rectangle's top edge and stay inside the block.
    t.verticalAlignmentMode = KesTextVerticalAlignmentMode_Top;
    const cg::Rect box = boundsOf(KesTextLayout::glyphPathsInRect(t, cg::Rect(0, 0, 300, 200)));
    EXPECT_GE(box.minY(), 0);
    EXPECT_LT(box.maxY(), H);
    // Centred horizontally (the default mode): equal margins within a glyph's side bearing.
    EXPECT_NEAR(box.minX(), 300 - box.maxX(), 6);
    // The one path of the whole text holds every glyph.
    EXPECT_EQ(KesTextLayout::textPathInRect(t, cg::Rect(0, 0, 300, 200))->pathBoundingBox(), box);
}

TEST(KesTextLayout, EmojiGetRectanglesInsteadOfOutlines)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"), heart = QString::fromUtf8("\xE2\x9D\xA4\xEF\xB8\x8F");
    KesTextLayoutFields t = text(QStringLiteral("a") + smile + QStringLiteral("b") + smile, 20);
    std::vector<KesTextEmojiInfoPtr> emoji;
    const std::vector<cg::PathRef> paths = KesTextLayout::glyphPathsInRect(t, cg::Rect(0, 0, 400, 100), &emoji);
    EXPECT_EQ(paths.size(), 2u); // a and b
    ASSERT_EQ(emoji.size(), 2u);
    EXPECT_EQ(emoji[0]->string(), smile);
    EXPECT_EQ(emoji[0]->string().size(), 2);
    EXPECT_GT(emoji[1]->rect().minX(), emoji[0]->rect().maxX() - 1e-6);
    EXPECT_GT(emoji[0]->rect().size.height, 15);
    EXPECT_EQ(emoji[0]->emojiDescription(), QStringLiteral("GRINNING FACE"));
    // The packaged colour font carries no glyph names: the description shows the glyph and the characters.
    EXPECT_TRUE(emoji[0]->description().contains(QString::number(emoji[0]->glyph())));
    // Without the list the emoji give neither paths nor information.
    EXPECT_EQ(KesTextLayout::glyphPathsInRect(t, cg::Rect(0, 0, 400, 100)).size(), 2u);
    // A sequence names its characters joined by " + ".
    EXPECT_EQ(KesTextEmojiInfo(1, cg::Rect(), smile + heart).emojiDescription(),
              QStringLiteral("GRINNING FACE + HEAVY BLACK HEART + VARIATION SELECTOR-16"));
    // Emoji are raised by a part of the descent above 16 points.
    EXPECT_EQ(KesTextLayout::shiftOfEmojiGlyphAtFontSize(16, 8), 0);
    EXPECT_EQ(KesTextLayout::shiftOfEmojiGlyphAtFontSize(20, 8), 2);
    EXPECT_EQ(KesTextLayout::shiftOfEmojiGlyphAtFontSize(24, 8), 1);
}

// The steps of the glyph layout on their own: the fitting rectangle, the runs
// and glyphs with their string ranges and origins, and the placement of one
// glyph's outline and one emoji's rectangle by the formulas of the layout.
TEST(KesTextLayout, LayoutStepsPlaceGlyphsByTheAlignment)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    KesTextLayoutFields t = text(QStringLiteral("ab") + smile, 30);
    const KesTextFramesetter setter = KesTextLayout::framesetter(t);
    EXPECT_EQ(setter.string, KesTextLayout::stringForCoreText(t));
    const cg::Rect target(0, 0, 300, 100);
    const cg::Rect fitting = KesTextLayout::fittingRectForRect(cg::Rect(25, 40, 300, 100), setter);
    EXPECT_EQ(fitting.origin.x, 0);
    EXPECT_EQ(fitting.origin.y, 0);
    EXPECT_EQ(fitting.size.width, 300);
    EXPECT_DOUBLE_EQ(fitting.size.height, KesTextLayout::fittingSizeForSize(t, cg::Size(300, INFINITY)).height);
    const double H = fitting.size.height;

    struct Glyph { ct::Glyph glyph; int location, length; cg::Point origin; ct::FontRef font; const ct::GlyphRun *run; };
    std::vector<ct::GlyphRun> runs;
    std::vector<cg::Point> lineOrigins;
    KesTextLayout::enumerateRunsInRect(fitting, setter, [&](const ct::GlyphRun &run, cg::Point origin) {
        runs.push_back(run);
        lineOrigins.push_back(origin);
    });
    std::vector<Glyph> glyphs;
    for (std::size_t i = 0; i < runs.size(); ++i)
        KesTextLayout::enumerateGlyphsInRun(runs[i], lineOrigins[i], [&](ct::Glyph g, int location, int length, cg::Point origin) {
            glyphs.push_back({g, location, length, origin, runs[i].font, &runs[i]});
        });
    // a, b, the emoji (two UTF-16 units) and the closing line feed, where it has a glyph.
    ASSERT_GE(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].location, 0);
    EXPECT_EQ(glyphs[0].length, 1);
    EXPECT_EQ(glyphs[1].location, 1);
    EXPECT_EQ(glyphs[2].location, 2);
    EXPECT_EQ(glyphs[2].length, 2);
    EXPECT_TRUE(glyphs[2].font->isColor());
    EXPECT_GT(glyphs[1].origin.x, glyphs[0].origin.x);

    // The outline of b: the glyph's own outline flipped onto the baseline at
    // H − g · (H − R.height) − origin.y, for top, middle and bottom.
    const cg::Rect own = glyphs[1].font->createPathForGlyph(glyphs[1].glyph)->pathBoundingBox();
    for (long mode : {0L, 1L, 2L}) {
        t.verticalAlignmentMode = mode;
        const double g = KesTextVerticalAlignmentCoefficientForMode(mode);
        const double baseline = H - g * (H - target.size.height) - glyphs[1].origin.y;
        const cg::PathRef path = KesTextLayout::pathOfGlyph(t, glyphs[1].glyph, glyphs[1].origin, *glyphs[1].font, H, target);
        ASSERT_TRUE(path);
        const cg::Rect box = path->pathBoundingBox();
        EXPECT_NEAR(box.minX(), glyphs[1].origin.x + own.minX(), 1e-9) << mode;
        EXPECT_NEAR(box.maxY(), baseline - own.minY(), 1e-9) << mode;
        EXPECT_NEAR(box.minY(), baseline - own.maxY(), 1e-9) << mode;

        const ct::GlyphRun &emojiRun = *glyphs[2].run;
        const cg::Rect emoji = KesTextLayout::rectOfEmojiGlyphAtOrigin(t, glyphs[2].origin, emojiRun, H, target);
        const double shift = KesTextLayout::shiftOfEmojiGlyphAtFontSize(emojiRun.font->size(), emojiRun.descent);
        EXPECT_NEAR(emoji.origin.y, H - g * (H - target.size.height) - glyphs[2].origin.y - emojiRun.ascent - shift, 1e-9) << mode;
        EXPECT_NEAR(emoji.size.height, emojiRun.ascent + emojiRun.descent, 1e-9);
        EXPECT_NEAR(emoji.size.width, emojiRun.width / double(emojiRun.glyphs.size()), 1e-9);
        EXPECT_EQ(emoji.origin.x, glyphs[2].origin.x);
    }
    // A rectangle away from the origin moves the outlines by its x origin only.
    const cg::Rect moved = KesTextLayout::pathOfGlyph(t, glyphs[1].glyph, glyphs[1].origin, *glyphs[1].font, H, cg::Rect(25, 40, 300, 100))
                               ->pathBoundingBox();
    const cg::Rect still = KesTextLayout::pathOfGlyph(t, glyphs[1].glyph, glyphs[1].origin, *glyphs[1].font, H, target)->pathBoundingBox();
    EXPECT_NEAR(moved.minX() - still.minX(), 25, 1e-9);
    EXPECT_NEAR(moved.minY(), still.minY(), 1e-9);

    const ct::ParagraphStyle style = KesTextLayout::newParagraphStyle(kCTTextAlignmentJustified, kCTLineBreakByTruncatingMiddle, 1.5);
    EXPECT_EQ(style.alignment, ct::TextAlignment::Justified);
    EXPECT_EQ(style.lineBreakMode, ct::LineBreakMode::TruncatingMiddle);
    EXPECT_EQ(style.lineHeightMultiple, 1.5);
    // Glyph names come from the font.
    EXPECT_EQ(KesTextLayout::nameOfGlyph(glyphs[0].glyph, *glyphs[0].font), glyphs[0].font->nameOfGlyph(glyphs[0].glyph));
}
