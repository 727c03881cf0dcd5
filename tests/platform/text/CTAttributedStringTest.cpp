#include "platform/text/CTAttributedString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ct;

namespace {

// The coverage of a band of device rows (counted from the bottom).
double coverage(const cg::Context &c, int fromRow, int toRow)
{
    double sum = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < c.width(); ++x) sum += c.pixelAt(x, y).a;
    return sum;
}

} // namespace

TEST(CTAttributedString, RunsKeepTheirFontAndColourAndWholeStringAttributesCoverWhatIsThere)
{
    const FontRef medium = Font::create(QStringLiteral("AvenirNext-Medium"), 12);
    ASSERT_TRUE(medium);
    AttributedString s;
    s.appendString(QStringLiteral("Made"), medium, cg::RGBA{0, 0, 0, 0.7});
    s.appendString(QString(), medium, std::nullopt); // nothing to append
    s.appendString(QStringLiteral(" in "), nullptr, std::nullopt);
    ASSERT_EQ(s.runs().size(), 2u);
    EXPECT_EQ(s.string(), QStringLiteral("Made in "));
    EXPECT_EQ(s.runs()[1].location, 4);
    EXPECT_FALSE(s.runs()[1].font);
    EXPECT_FALSE(s.runs()[1].color);
    s.addParagraphStyle(ParagraphStyle{TextAlignment::Right});
    EXPECT_EQ(s.paragraphStyle().alignment, TextAlignment::Right);
    s.addColor(cg::RGBA{1, 0, 0, 1});
    EXPECT_EQ(s.runs()[1].color->r, 1);

    EXPECT_EQ(SystemFontSize(), 13);
    EXPECT_EQ(SmallSystemFontSize(), 11);
    EXPECT_EQ(LabelFontSize(), 10);
    EXPECT_EQ(MiniSystemFontSize(), 9);
    ASSERT_TRUE(BoldSystemFontOfSize(11));
    EXPECT_EQ(BoldSystemFontOfSize(11)->postScriptName(), QStringLiteral("Inter-Bold"));
    EXPECT_EQ(SystemFontOfSize(11)->postScriptName(), QStringLiteral("Inter-Regular"));
}

TEST(CTAttributedString, MeasuresByLineFragmentsAndAlignsRunsOfSeveralFonts)
{
    const FontRef font = SystemFontOfSize(11);
    const double lineHeight = font->ascent() + font->descent() + font->leading();
    const AttributedString one(QStringLiteral("Title"), font);
    EXPECT_NEAR(AttributedStringBoundingSize(one, 200).height, lineHeight, 1e-9);
    EXPECT_EQ(AttributedStringBoundingSize(AttributedString(), 200).height, 0);
    // Narrow: the words wrap and every line counts.
    const AttributedString words(QStringLiteral("A title wider than its box"), font);
    const double wrapped = AttributedStringBoundingSize(words, 30).height / lineHeight;
    EXPECT_GE(wrapped, 3);
    EXPECT_NEAR(wrapped, std::round(wrapped), 1e-9);
    EXPECT_NEAR(AttributedStringBoundingSize(words, 1000).height, lineHeight, 1e-9);
    // A height constraint keeps the lines that fit it, none when the first does not.
    EXPECT_NEAR(AttributedStringBoundingSize(words, 30, 2.5 * lineHeight).height, 2 * lineHeight, 1e-9);
    EXPECT_EQ(AttributedStringBoundingSize(words, 30, 0.5 * lineHeight).height, 0);

    // Two fonts on one line, right-aligned: the runs follow each other and end at the width.
    AttributedString two;
    two.appendString(QStringLiteral("Made"), SystemFontOfSize(12), std::nullopt);
    two.appendString(QStringLiteral(" by Ann"), BoldSystemFontOfSize(12), cg::RGBA{0, 0, 0, 1});
    two.addParagraphStyle(ParagraphStyle{TextAlignment::Right});
    const std::vector<AttributedLine> lines = AttributedStringLayout(two, 286);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GE(lines[0].runs.size(), 2u);
    EXPECT_NEAR(lines[0].origin.x + lines[0].usedWidth, 286, 1e-9);
    EXPECT_GT(lines[0].runs[1].positions.front().x, lines[0].runs[0].positions.back().x);
    EXPECT_LT(lines[0].origin.y, 0); // the baseline lies below the top
    // Narrower than the line: words move to the next line, each line right-aligned; a word
    // running on into the next run stays whole.
    const std::vector<AttributedLine> twoLines = AttributedStringLayout(two, lines[0].usedWidth - 1);
    ASSERT_EQ(twoLines.size(), 2u);
    for (const AttributedLine &line : twoLines) EXPECT_NEAR(line.origin.x + line.usedWidth, lines[0].usedWidth - 1, 1e-9);
    EXPECT_LT(twoLines[1].origin.y, twoLines[0].origin.y - 10);
    AttributedString glued;
    glued.appendString(QStringLiteral("Ann"), SystemFontOfSize(12), std::nullopt);
    glued.appendString(QStringLiteral("Lee"), BoldSystemFontOfSize(12), std::nullopt);
    EXPECT_EQ(AttributedStringLayout(glued, 1).size(), 1u);
}

TEST(CTAttributedString, AKernSpacesEveryGlyphOfAOneFontString)
{
    AttributedString plain(QStringLiteral("Blend"), SystemFontOfSize(10));
    AttributedString spaced(QStringLiteral("Blend"), SystemFontOfSize(10));
    spaced.addKern(1.5);
    EXPECT_EQ(plain.kern(), 0);
    const double unbounded = std::numeric_limits<double>::infinity();
    const double plainWidth = AttributedStringBoundingSize(plain, unbounded).width;
    // Spacing after each of the five letters; the measured width may leave out the last one's.
    const double added = AttributedStringBoundingSize(spaced, unbounded).width - plainWidth;
    EXPECT_GE(added, 4 * 1.5 - 0.01);
    EXPECT_LE(added, 5 * 1.5 + 0.01);
}

TEST(CTAttributedString, DrawsFromTheTopUprightWhenFlippedAndMirroredUnderAFlipByHand)
{
    const AttributedString dot(QStringLiteral("...."), SystemFontOfSize(16));
    // Plain: the dots sit on the first baseline, in the lower half of a 20-high box drawn from its top.
    auto plain = cg::Context::createBitmap(40, 20);
    AttributedStringDrawInRect(*plain, dot, cg::Rect(0, 0, 40, 20), false);
    EXPECT_GT(coverage(*plain, 0, 10), 1);
    EXPECT_LT(coverage(*plain, 10, 20), 0.01);
    // Flipped, with the flag: the same pixels.
    auto flipped = cg::Context::createBitmap(40, 20);
    flipped->translateCTM(0, 20);
    flipped->scaleCTM(1, -1);
    AttributedStringDrawInRect(*flipped, dot, cg::Rect(0, 0, 40, 20), true);
    EXPECT_EQ(flipped->bitmapData(), plain->bitmapData());
    // Flipped by hand, without the flag: mirrored into the upper half.
    auto mirrored = cg::Context::createBitmap(40, 20);
    mirrored->translateCTM(0, 20);
    mirrored->scaleCTM(1, -1);
    AttributedStringDrawInRect(*mirrored, dot, cg::Rect(0, 0, 40, 20), false);
    EXPECT_GT(coverage(*mirrored, 10, 20), 1);
    EXPECT_LT(coverage(*mirrored, 0, 10), 0.01);
    // A box too low for a line draws nothing; a non-finite one neither.
    auto low = cg::Context::createBitmap(40, 20);
    AttributedStringDrawInRect(*low, dot, cg::Rect(0, 0, 40, 5), false);
    AttributedStringDrawInRect(*low, dot, cg::Rect(0, std::nan(""), 40, 20), false);
    EXPECT_LT(coverage(*low, 0, 20), 0.01);
}
