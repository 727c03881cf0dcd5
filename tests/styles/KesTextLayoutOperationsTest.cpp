/*
 * Checks how KesText turns its settings into text attributes, glyph outlines and emoji records.
 * The helper text() makes the sample texts and boundsOf() joins the outlines of a layout into one
 * box. The tests compare such boxes and heights with each other or with the rectangle laid out in,
 * so few expectations depend on the exact shape of a font. Each call that takes a context gets
 * nullptr, as the values here are constants.
 */
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesText.h"

#include "values/KesColor.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Spacings are zero and lines start at the left, so tests differ only in what they pass. The modes
// are plain integers: the truncation 2 used below equals KesTextTruncationMode_End, and the
// vertical 1 is the middle.
KesTextPtr text(const QString &string, const QString &font, double size, bool wrapped, long vertical, long truncation)
{
    return KesText::textWithString({.string = KesString::stringWithValue(string),
                                    .fontName = KesString::stringWithValue(font),
                                    .fontSize = KesNumber::numberWithValue(size),
                                    .characterSpacing = KesNumber::numberWithValue(0),
                                    .lineSpacing = KesNumber::numberWithValue(0),
                                    .isWrapped = wrapped,
                                    .horizontalAlignmentMode = KesTextHorizontalAlignmentMode_Left,
                                    .verticalAlignmentMode = vertical,
                                    .truncationMode = truncation});
}

// The union starts from the null rectangle, which adds nothing, so the origin isn't drawn into the
// box. An empty list gives the null rectangle back.
cg::Rect boundsOf(const std::vector<cg::PathRef> &paths)
{
    cg::Rect box = cg::Rect::null();
    for (const cg::PathRef &p : paths) box = box.unionWith(p->pathBoundingBox());
    return box;
}

const QString Sentence = QStringLiteral("The quick brown fox jumps over the lazy dog again and again");

} // namespace

TEST(KesTextLayoutOperations, PaintColoursOnlyForVisibleKinds)
{
    const auto t = text(QStringLiteral("Hi"), QStringLiteral("DejaVu Sans"), 20, true, 0, 2);
    // Without a paint the colour stays unset, which differs from an opaque default colour.
    EXPECT_FALSE(t->attributesForCoreTextWithPaint(nullptr, cg::Rect(0, 0, 10, 10), nullptr).color.has_value());
    const auto red = KesPaintColor::paintColorWithColor(KesColor::red(), QStringLiteral("fill_"));
    const auto coreText = t->attributesForCoreTextWithPaint(red.get(), cg::Rect(0, 0, 10, 10), nullptr);
    ASSERT_TRUE(coreText.color.has_value());
    EXPECT_FALSE(coreText.color->isPattern());
    const auto gradient = KesPaintGradientAxial::defaultPaintWithAttributePrefix(QStringLiteral("fill_"));
    const auto appKit = t->attributesForAppKitWithPaint(gradient.get(), cg::Rect(0, 0, 30, 12), nullptr);
    ASSERT_TRUE(appKit.color.has_value());
    ASSERT_TRUE(appKit.color->isPattern());
    // The gradient arrives as a pattern as wide as the rectangle passed in, 30 here, so that
    // rectangle matters even though no text is laid out.
    EXPECT_EQ(appKit.color->pattern->width(), 30u);
    // The string for Core Text has a line end added to the stored "Hi".
    EXPECT_EQ(t->stringForCoreTextInContext(nullptr), QStringLiteral("Hi\n"));
    EXPECT_TRUE(coreText.attributes.font);
}

TEST(KesTextLayoutOperations, VerticalPlacementFollowsTheMode)
{
    const cg::Rect rect(0, 0, 300, 200);
    double top[3], bottom[3];
    double H = 0;
    for (long mode = 0; mode < 3; ++mode) {
        const auto t = text(QStringLiteral("Hello"), QStringLiteral("Inter"), 40, true, mode, 2);
        // The unbounded height lets the text report the height it needs. H is kept from the last
        // round, which is enough because the mode moves the text without changing its height.
        H = t->fittingSizeForSize(cg::Size(300, std::numeric_limits<double>::infinity()), nullptr).height;
        const cg::Rect box = boundsOf(t->glyphPathsInRect(rect, nullptr));
        top[mode] = box.minY();
        bottom[mode] = box.maxY();
    }
    EXPECT_LT(top[0], top[1]);
    EXPECT_LT(top[1], top[2]);
    EXPECT_GE(top[0], 0);
    EXPECT_LE(bottom[2], rect.size.height + 1e-6);
    // Subtracting top[0] cancels the gap between the line's top and the ink of the glyphs. What
    // remains is the share of the spare height: if H were 50, mode 1 would move the text by (200 -
    // 50) / 2 = 75 and mode 2 by 150.
    EXPECT_NEAR(top[1] - top[0], (rect.size.height - H) / 2, 1e-6);
    EXPECT_NEAR(top[2] - top[0], rect.size.height - H, 1e-6);
}

TEST(KesTextLayoutOperations, WrappingClippingAndTruncation)
{
    const cg::Rect narrow(0, 0, 120, 400);
    const auto wrapped = text(Sentence, QStringLiteral("DejaVu Sans"), 16, true, 0, KesTextTruncationMode_End);
    const auto truncated = text(Sentence, QStringLiteral("DejaVu Sans"), 16, false, 0, KesTextTruncationMode_End);
    // Differs from the truncated text in its truncation mode alone, which is what decides between
    // one shortened line and several broken ones.
    const auto characterWrapped = text(Sentence, QStringLiteral("DejaVu Sans"), 16, false, 0, KesTextTruncationMode_None);

    const double wrappedHeight = wrapped->fittingSizeForSize(cg::Size(120, std::numeric_limits<double>::infinity()), nullptr).height;
    const double truncatedHeight = truncated->fittingSizeForSize(cg::Size(120, std::numeric_limits<double>::infinity()), nullptr).height;
    EXPECT_GT(wrappedHeight, 2 * truncatedHeight); // several lines against one

    const auto all = wrapped->glyphPathsInRect(narrow, nullptr);
    const auto cut = truncated->glyphPathsInRect(narrow, nullptr);
    EXPECT_LT(cut.size(), all.size()); // the truncated line keeps some glyphs and a token
    EXPECT_GT(cut.size(), 0u);
    EXPECT_LE(boundsOf(cut).maxX(), narrow.size.width + 1e-6);
    // Without wrapping and truncation the layout still breaks lines, between characters.
    const auto broken = characterWrapped->glyphPathsInRect(narrow, nullptr);
    EXPECT_GT(boundsOf(broken).size.height, boundsOf(cut).size.height * 2);
    EXPECT_LE(boundsOf(broken).maxX(), narrow.size.width + 1e-6);

    // The AppKit attributes clip that text instead.
    EXPECT_EQ(characterWrapped->attributesForAppKitWithPaint(nullptr, cg::Rect(), nullptr).attributes.lineBreakMode, kCTLineBreakByClipping);
    // The same text gets character wrapping here and clipping above, so the two attribute sets
    // can't be swapped for each other.
    EXPECT_EQ(characterWrapped->attributesForCoreTextWithPaint(nullptr, cg::Rect(), nullptr).attributes.lineBreakMode, kCTLineBreakByCharWrapping);
}

TEST(KesTextLayoutOperations, EmojiRectanglesAndStringIndices)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // In UTF-16 units the emoji start at 2, 5 and 7, since each takes two units. Indices counted
    // in whole characters would cut the wrong pieces out of the string.
    const auto t = text(QStringLiteral("ab") + smile + QStringLiteral("c") + smile + smile, QStringLiteral("Inter"), 20, true, 0, 2);
    std::vector<KesTextEmojiInfoPtr> emoji;
    const auto paths = t->glyphPathsInRect(cg::Rect(0, 0, 400, 100), nullptr, &emoji);
    // Only a, b and c give outlines; the three emoji go to the vector instead.
    EXPECT_EQ(paths.size(), 3u);
    ASSERT_EQ(emoji.size(), 3u);
    for (size_t i = 0; i < emoji.size(); ++i) {
        EXPECT_EQ(emoji[i]->string(), smile) << i; // a surrogate pair each
        EXPECT_GT(emoji[i]->rect().size.width, 0) << i;
        if (i > 0) {
            EXPECT_GE(emoji[i]->rect().minX(), emoji[i - 1]->rect().maxX() - 1e-6) << i;
        }
    }
    // The one text path holds the outlines only.
    EXPECT_EQ(t->textPathInRect(cg::Rect(0, 0, 400, 100), nullptr)->pathBoundingBox(), boundsOf(paths));
    // The shift doesn't grow steadily with the font size: with 8 as second argument it is 0 at 16,
    // 2 at 20 and 1 at 24.
    EXPECT_EQ(KesTextLayout::shiftOfEmojiGlyphAtFontSize(16, 8), 0);
    EXPECT_EQ(KesTextLayout::shiftOfEmojiGlyphAtFontSize(20, 8), 2);
    EXPECT_EQ(KesTextLayout::shiftOfEmojiGlyphAtFontSize(24, 8), 1);
}
