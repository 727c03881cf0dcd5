#include "platform/text/CTFont.h"
#include "platform/text/CTFontCatalog.h"
#include "platform/text/CTTextFrameLines.h"
#include "platform/text/CTTextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ct;

namespace {

const double kUnbounded = std::numeric_limits<double>::max();

TextAttributes attributes(double size = 20, LineBreakMode mode = LineBreakMode::WordWrapping,
                          TextAlignment alignment = TextAlignment::Left, const char *font = "Inter-Regular")
{
    TextAttributes a;
    a.font = Font::create(QString::fromLatin1(font), size);
    a.paragraph.lineBreakMode = mode;
    a.paragraph.alignment = alignment;
    return a;
}

std::vector<int> allStringIndices(const TextFrame &frame)
{
    std::vector<int> indices;
    for (const TextLine &line : frame.lines())
        for (const GlyphRun &run : line.runs) indices.insert(indices.end(), run.stringIndices.begin(), run.stringIndices.end());
    return indices;
}

} // namespace

TEST(CTFontCatalog, FamiliesMembersWeightsAndTraits)
{
    const FontCatalog &catalog = FontCatalog::shared();
    const auto &families = catalog.familyNames();
    ASSERT_FALSE(families.empty());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
    const auto inter = catalog.membersOfFamily(QStringLiteral("Inter"));
    ASSERT_GE(inter.size(), 18u);
    // The regular face first, then upright before italic, by weight.
    EXPECT_EQ(inter.front()->postScriptName, QStringLiteral("Inter-Regular"));
    EXPECT_EQ(inter[1]->postScriptName, QStringLiteral("Inter-Thin"));
    EXPECT_TRUE(inter.back()->isItalic);
    const FontMember *regular = catalog.memberWithPostScriptName(QStringLiteral("Inter-Regular"));
    const FontMember *bold = catalog.memberWithPostScriptName(QStringLiteral("Inter-Bold"));
    const FontMember *thin = catalog.memberWithPostScriptName(QStringLiteral("Inter-Thin"));
    ASSERT_TRUE(regular && bold && thin);
    EXPECT_EQ(regular->weight, 5);
    EXPECT_EQ(bold->weight, 9);
    EXPECT_EQ(thin->weight, 2);
    EXPECT_TRUE(bold->isBold);
    EXPECT_FALSE(regular->isBold);
    EXPECT_EQ(regular->faceName, QStringLiteral("Regular"));
    EXPECT_TRUE(catalog.hasLatinGlyphs(*regular));
    // Conversions: bold, italic, another family; a trait nobody has answers the font itself.
    EXPECT_EQ(catalog.convertingToBold(*regular, true), bold);
    EXPECT_EQ(catalog.convertingToBold(*bold, false), regular);
    EXPECT_EQ(catalog.convertingToItalic(*bold, true)->postScriptName, QStringLiteral("Inter-BoldItalic"));
    EXPECT_EQ(catalog.convertingToFamily(*bold, QStringLiteral("DejaVu Sans"))->postScriptName, QStringLiteral("DejaVuSans-Bold"));
    const FontMember *mono = catalog.memberWithPostScriptName(QStringLiteral("DejaVuSansMono-Oblique"));
    ASSERT_TRUE(mono);
    EXPECT_EQ(catalog.convertingToFamily(*mono, QStringLiteral("Noto Color Emoji")), nullptr);
    EXPECT_EQ(CTFontWeightFromFontconfig(205), 10);
    EXPECT_EQ(CTFontWeightFromFontconfig(90), 5);
}

TEST(CTFontCatalog, SubstitutionsAndTheColourFont)
{
    EXPECT_EQ(CTFontSubstitutedName(QStringLiteral("HelveticaNeue")), QStringLiteral("Inter-Regular"));
    EXPECT_EQ(CTFontSubstitutedName(QStringLiteral("AvenirNext-DemiBold")), QStringLiteral("Inter-SemiBold"));
    EXPECT_EQ(CTFontSubstitutedName(QStringLiteral("DejaVuSans")), QStringLiteral("DejaVuSans"));
    // The inspector's italic section font resolves to an installed italic face.
    EXPECT_EQ(CTFontSubstitutedName(QStringLiteral("Avenir-MediumOblique")), QStringLiteral("Inter-MediumItalic"));
    const FontRef oblique = Font::create(QStringLiteral("Avenir-MediumOblique"), 12);
    ASSERT_TRUE(oblique);
    EXPECT_TRUE(oblique->member().isItalic);
    EXPECT_EQ(oblique->member().weight, 6);
    const FontMember *emoji = FontCatalog::shared().colorEmojiFont();
    ASSERT_TRUE(emoji);
    EXPECT_TRUE(emoji->isColor);
    EXPECT_EQ(CTFontSubstitutedName(QStringLiteral("AppleColorEmoji")), emoji->postScriptName);
    EXPECT_FALSE(FontCatalog::shared().memberWithPostScriptName(QStringLiteral("Inter-Regular"))->isColor);
    EXPECT_EQ(Font::create(QStringLiteral("NoSuchFont-Regular"), 12), nullptr);
}

TEST(CTFont, MetricsAndOutlines)
{
    const FontRef inter = Font::create(QStringLiteral("HelveticaNeue"), 100);
    ASSERT_TRUE(inter);
    EXPECT_EQ(inter->postScriptName(), QStringLiteral("Inter-Regular"));
    EXPECT_GT(inter->ascent(), 70);
    EXPECT_GT(inter->descent(), 15);
    // An "o": a ring whose centre is empty, the letter sitting on the baseline.
    const Glyph o = inter->glyphForCharacter(U'o');
    ASSERT_NE(o, 0);
    const cg::PathRef path = inter->createPathForGlyph(o);
    ASSERT_TRUE(path);
    const cg::Rect box = path->pathBoundingBox();
    EXPECT_NEAR(box.minY(), 0, 3);
    EXPECT_GT(box.maxY(), 40);
    EXPECT_FALSE(path->containsPoint(cg::Point(box.midX(), box.midY())));
    EXPECT_TRUE(path->containsPoint(cg::Point(box.minX() + 3, box.midY())));
    // A TrueType face (quadratic contours) comes back as cubics only.
    const FontRef dejavu = Font::create(QStringLiteral("DejaVuSans"), 50);
    ASSERT_TRUE(dejavu);
    const cg::PathRef s = dejavu->createPathForGlyph(dejavu->glyphForCharacter(U'S'));
    ASSERT_TRUE(s);
    bool quadratic = false;
    for (const cg::PathElement &e : s->elements()) quadratic |= e.type == cg::PathElementType::AddQuadCurveToPoint;
    EXPECT_FALSE(quadratic);
    // Spaces and colour glyphs have no outline.
    EXPECT_EQ(inter->createPathForGlyph(inter->glyphForCharacter(U' ')), nullptr);
    const FontRef emoji = Font::create(QStringLiteral("AppleColorEmoji"), 20);
    ASSERT_TRUE(emoji);
    EXPECT_TRUE(emoji->isColor());
    EXPECT_EQ(emoji->createPathForGlyph(emoji->glyphForCharacter(U'\U0001F600')), nullptr);
}

TEST(CTFont, TablesCopiedByTag)
{
    const auto word = [](const QByteArray &table, int offset) {
        return quint32(quint8(table[offset])) << 24 | quint32(quint8(table[offset + 1])) << 16 |
               quint32(quint8(table[offset + 2])) << 8 | quint32(quint8(table[offset + 3]));
    };
    EXPECT_EQ(FontTableTag("sbix"), 0x73626978u);
    // The "head" table as stored: 54 bytes, the magic number at byte 12.
    const FontRef inter = Font::create(QStringLiteral("DejaVuSans"), 12);
    ASSERT_TRUE(inter);
    const QByteArray head = inter->copyTable(FontTableTag("head"));
    ASSERT_EQ(head.size(), 54);
    EXPECT_EQ(word(head, 12), 0x5F0F3CF5u);
    EXPECT_TRUE(inter->copyTable(FontTableTag("sbix")).isEmpty());
    EXPECT_TRUE(inter->copyTable(FontTableTag("zzzz")).isEmpty());
    // The colour font keeps its bitmaps in CBLC/CBDT (major version 2 or 3); the size does not matter.
    const FontRef emoji = Font::create(QStringLiteral("AppleColorEmoji"), 1);
    ASSERT_TRUE(emoji);
    const QByteArray cblc = emoji->copyTable(FontTableTag("CBLC"));
    ASSERT_GE(cblc.size(), 8);
    EXPECT_GE(word(cblc, 0) >> 16, 2u);
    EXPECT_GE(word(cblc, 4), 1u); // strikes
    EXPECT_EQ(emoji->copyWithSize(40)->copyTable(FontTableTag("CBDT")), emoji->copyTable(FontTableTag("CBDT")));
}

TEST(CTTextLayout, WrappingClippingAndSuggestedSize)
{
    const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog");
    const TextAttributes wrap = attributes();
    const cg::Size one = TextSuggestFrameSize(text, wrap, cg::Size(kUnbounded, kUnbounded));
    const TextFrame wide = TextFrame::create(text, wrap, cg::Rect(0, 0, one.width + 1, kUnbounded));
    ASSERT_EQ(wide.lines().size(), 1u);
    const double lineHeight = wide.lines()[0].height;
    EXPECT_NEAR(one.height, lineHeight, 1e-9);
    // Wrapped at 150 points: several lines, each within the width, breaking at spaces.
    const cg::Size narrow = TextSuggestFrameSize(text, wrap, cg::Size(150, kUnbounded));
    EXPECT_LE(narrow.width, 150);
    EXPECT_GT(narrow.height, 2.5 * lineHeight);
    const TextFrame wrapped = TextFrame::create(text, wrap, cg::Rect(0, 0, 150, narrow.height));
    ASSERT_GE(wrapped.lines().size(), 3u);
    for (const TextLine &line : wrapped.lines()) {
        EXPECT_LE(line.width - line.trailingWhitespaceWidth, 150 + 1e-9);
        const QChar before = line.stringLocation > 0 ? text[line.stringLocation - 1] : QChar(' ');
        EXPECT_EQ(before, QChar(' ')) << line.stringLocation;
    }
    // Lines go down the frame: each baseline below the last.
    for (std::size_t i = 1; i < wrapped.lines().size(); ++i)
        EXPECT_NEAR(wrapped.lines()[i - 1].origin.y - wrapped.lines()[i].origin.y, lineHeight, 1e-9);
    // Clipping keeps one line however narrow; character wrapping cuts inside words.
    const TextFrame clipped = TextFrame::create(text, attributes(20, LineBreakMode::Clipping), cg::Rect(0, 0, 50, 1000));
    EXPECT_EQ(clipped.lines().size(), 1u);
    const TextFrame chars = TextFrame::create(QStringLiteral("abcdefghijklmnop"), attributes(20, LineBreakMode::CharWrapping), cg::Rect(0, 0, 50, 1000));
    EXPECT_GT(chars.lines().size(), 2u);
    // Only the lines that fit the frame's height are kept.
    EXPECT_EQ(TextFrame::create(text, wrap, cg::Rect(0, 0, 150, lineHeight * 2 + 0.5)).lines().size(), 2u);
    // The line-height multiple stacks lines further apart.
    TextAttributes spaced = wrap;
    spaced.paragraph.lineHeightMultiple = 1.5;
    EXPECT_NEAR(TextSuggestFrameSize(text, spaced, cg::Size(kUnbounded, kUnbounded)).height, 1.5 * lineHeight, 1e-9);
}

TEST(CTTextLayout, AlignmentNaturalFollowsTheParagraph)
{
    const QString text = QStringLiteral("Hello");
    const double width = TextSuggestFrameSize(text, attributes(), cg::Size(kUnbounded, kUnbounded)).width;
    struct Case {
        TextAlignment alignment;
        QString text;
        double expected;
    } cases[] = {
        {TextAlignment::Left, text, 0},
        {TextAlignment::Right, text, 200 - width},
        {TextAlignment::Center, text, (200 - width) / 2},
        {TextAlignment::Natural, text, 0},
    };
    for (const Case &k : cases) {
        const TextFrame frame = TextFrame::create(k.text, attributes(20, LineBreakMode::WordWrapping, k.alignment), cg::Rect(0, 0, 200, 100));
        ASSERT_EQ(frame.lines().size(), 1u);
        EXPECT_NEAR(frame.lines()[0].origin.x, k.expected, 1e-6) << int(k.alignment);
    }
    // Hebrew under natural alignment goes to the right, its run right to left.
    const TextFrame rtl = TextFrame::create(QString::fromUtf8("שלום"), attributes(20, LineBreakMode::WordWrapping, TextAlignment::Natural, "DejaVuSans"),
                                            cg::Rect(0, 0, 200, 100));
    ASSERT_EQ(rtl.lines().size(), 1u);
    EXPECT_GT(rtl.lines()[0].origin.x, 100);
    ASSERT_FALSE(rtl.lines()[0].runs.empty());
    EXPECT_TRUE(rtl.lines()[0].runs[0].rightToLeft);
    // Justified: every line but the last fills the width.
    const QString para = QStringLiteral("one two three four five six seven eight nine ten");
    const TextFrame justified = TextFrame::create(para, attributes(20, LineBreakMode::WordWrapping, TextAlignment::Justified), cg::Rect(0, 0, 160, 1000));
    ASSERT_GE(justified.lines().size(), 2u);
    for (std::size_t i = 0; i + 1 < justified.lines().size(); ++i) {
        const TextLine &line = justified.lines()[i];
        EXPECT_NEAR(line.width - line.trailingWhitespaceWidth, 160, 1e-6) << i;
    }
    EXPECT_LT(justified.lines().back().width, 160);
}

TEST(CTTextLayout, TruncationTokens)
{
    const QString text = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (LineBreakMode mode : {LineBreakMode::TruncatingHead, LineBreakMode::TruncatingTail, LineBreakMode::TruncatingMiddle}) {
        const TextFrame frame = TextFrame::create(text, attributes(20, mode), cg::Rect(0, 0, 100, 100));
        ASSERT_EQ(frame.lines().size(), 1u);
        const TextLine &line = frame.lines()[0];
        EXPECT_TRUE(line.isTruncated);
        EXPECT_LE(line.width, 100 + 1e-9);
        // The token sits where the text was cut: first for the head, last for the tail.
        std::size_t token = line.runs.size();
        for (std::size_t r = 0; r < line.runs.size(); ++r)
            if (line.runs[r].isTruncationToken) token = r;
        ASSERT_LT(token, line.runs.size()) << int(mode);
        if (mode == LineBreakMode::TruncatingHead) {
            EXPECT_EQ(token, 0u);
        }
        if (mode == LineBreakMode::TruncatingTail) {
            EXPECT_EQ(token, line.runs.size() - 1);
        }
        if (mode == LineBreakMode::TruncatingMiddle) {
            EXPECT_GT(token, 0u);
            EXPECT_LT(token, line.runs.size() - 1);
        }
    }
    // A text that fits is not truncated.
    const TextFrame fits = TextFrame::create(QStringLiteral("abc"), attributes(20, LineBreakMode::TruncatingTail), cg::Rect(0, 0, 100, 100));
    EXPECT_FALSE(fits.lines()[0].isTruncated);
}

TEST(CTTextLayout, GlyphStringIndicesAndEmojiRuns)
{
    // "a😀b\n": the emoji (a surrogate pair) falls back to the colour font in a run of its own.
    const QString text = QString::fromUtf8("a\xF0\x9F\x98\x80" "b\n");
    const TextFrame frame = TextFrame::create(text, attributes(), cg::Rect(0, 0, 300, 100));
    ASSERT_EQ(frame.lines().size(), 1u);
    const TextLine &line = frame.lines()[0];
    EXPECT_EQ(line.stringLength, 5);
    ASSERT_EQ(line.runs.size(), 3u);
    EXPECT_FALSE(line.runs[0].font->isColor());
    EXPECT_TRUE(line.runs[1].font->isColor());
    EXPECT_EQ(line.runs[1].stringLocation, 1);
    EXPECT_EQ(line.runs[1].stringLength, 2);
    EXPECT_EQ(allStringIndices(frame), (std::vector<int>{0, 1, 3}));
    // Glyphs advance left to right through the runs.
    EXPECT_LT(line.runs[0].positions[0].x, line.runs[1].positions[0].x);
    EXPECT_LT(line.runs[1].positions[0].x, line.runs[2].positions[0].x);
    // A ligature-free accented pair keeps one glyph per cluster index; kerning adds after every glyph.
    TextAttributes kerned = attributes();
    kerned.kern = 5;
    const double plain = TextSuggestFrameSize(QStringLiteral("abcd"), attributes(), cg::Size(kUnbounded, kUnbounded)).width;
    const double wide = TextSuggestFrameSize(QStringLiteral("abcd"), kerned, cg::Size(kUnbounded, kUnbounded)).width;
    EXPECT_NEAR(wide - plain, 20, 1e-6);
    // Paragraphs: a hard break makes a new line; a final line feed adds none.
    EXPECT_EQ(TextFrame::create(QStringLiteral("one\ntwo\n"), attributes(), cg::Rect(0, 0, 300, 300)).lines().size(), 2u);
    EXPECT_EQ(TextFrame::create(QStringLiteral("\n"), attributes(), cg::Rect(0, 0, 300, 300)).lines().size(), 1u);
    EXPECT_EQ(TextSuggestFrameSize(QString(), attributes(), cg::Size(100, 100)).height, 0);
}

// Every font object of one face and size gives the same outline object for
// a glyph (each layout makes its own font, and a text draws a glyph many
// times); another size gives its own. Placed copies are new paths.
TEST(CTFont, OutlinesAreSharedPerFaceSizeAndGlyph)
{
    const FontRef one = Font::create(QStringLiteral("Inter-Regular"), 12), other = Font::create(QStringLiteral("Inter-Regular"), 12);
    const FontRef larger = Font::create(QStringLiteral("Inter-Regular"), 13);
    ASSERT_TRUE(one && other && larger);
    ASSERT_NE(one, other);
    const Glyph a = one->glyphForCharacter(U'a');
    const cg::PathRef outline = one->createPathForGlyph(a);
    ASSERT_TRUE(outline);
    EXPECT_EQ(other->createPathForGlyph(a), outline);
    EXPECT_NE(larger->createPathForGlyph(a), outline);
    EXPECT_NEAR(larger->createPathForGlyph(a)->boundingBox().size.height / outline->boundingBox().size.height, 13.0 / 12.0, 1e-9);
    const cg::AffineTransform moved = cg::AffineTransform::makeTranslation(5, 0);
    const cg::PathRef placed = other->createPathForGlyph(a, &moved);
    EXPECT_NE(placed, outline);
    EXPECT_DOUBLE_EQ(placed->boundingBox().origin.x, outline->boundingBox().origin.x + 5);
    // A glyph without an outline stays without one.
    EXPECT_EQ(other->createPathForGlyph(one->glyphForCharacter(U' ')), nullptr);
    EXPECT_EQ(one->createPathForGlyph(one->glyphForCharacter(U' ')), nullptr);
}

// The lines of a frame within a band are exactly the lines the whole frame
// keeps whose origins lie within a line's height of it, with the same
// origins and glyphs, for bands above, across, inside and below the text,
// in frames of bounded and unbounded height; measuring and laying out the
// same text agree.
TEST(CTTextLayout, LinesWithinABandAreTheFramesOwn)
{
    QString text;
    for (int i = 0; i < 300; ++i) text += QStringLiteral("word%1 ").arg(i) + (i % 17 == 16 ? QStringLiteral("\n") : QString());
    const TextAttributes a = attributes(12, LineBreakMode::WordWrapping, TextAlignment::Center);
    const cg::Size size = TextSuggestFrameSize(text, a, cg::Size(150, kUnbounded));
    ASSERT_GT(size.height, 1000);
    const struct {
        const char *name;
        cg::Rect frame;
        double minY, maxY;
    } cases[] = {
        {"inside", cg::Rect(0, 0, 150, size.height), 400, 460},
        {"across the top", cg::Rect(0, 0, 150, size.height), size.height - 20, size.height + 500},
        {"across the bottom", cg::Rect(0, 0, 150, size.height), -500, 30},
        {"above", cg::Rect(0, 0, 150, size.height), size.height + 100, size.height + 200},
        {"below", cg::Rect(0, 0, 150, size.height), -300, -100},
        {"everything", cg::Rect(0, 0, 150, size.height), -INFINITY, INFINITY},
        {"a shorter frame", cg::Rect(0, 0, 150, 300), 100, 140},
        {"unbounded height", cg::Rect(0, 0, 150, kUnbounded), -700, -600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TextFrame frame = TextFrame::create(text, a, c.frame);
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < frame.lines().size(); ++i) {
            const TextLine &line = frame.lines()[i];
            if (line.origin.y + line.height >= c.minY && line.origin.y - line.height <= c.maxY) expected.push_back(i);
        }
        std::vector<std::size_t> found;
        TextFrameEnumerateLinesInBand(text, a, c.frame, c.minY, c.maxY, [&](const TextLine &line, cg::Point origin) {
            const auto same = std::find_if(frame.lines().begin(), frame.lines().end(),
                                           [&](const TextLine &l) { return l.stringLocation == line.stringLocation; });
            ASSERT_NE(same, frame.lines().end());
            EXPECT_EQ(origin, same->origin);
            EXPECT_EQ(line.runs.front().glyphs, same->runs.front().glyphs);
            found.push_back(std::size_t(same - frame.lines().begin()));
        });
        EXPECT_EQ(found, expected);
    }
    // A band that is not a number (a clip through a singular transform) keeps every line.
    std::size_t unbounded = 0;
    TextFrameEnumerateLinesInBand(text, a, cg::Rect(0, 0, 150, size.height), NAN, NAN, [&](const TextLine &, cg::Point) { ++unbounded; });
    EXPECT_EQ(unbounded, TextFrame::create(text, a, cg::Rect(0, 0, 150, size.height)).lines().size());
    EXPECT_FALSE(TextFrame::create(text, a, cg::Rect(0, 0, 150, size.height)).lines().empty());
    EXPECT_EQ(TextSuggestFrameSize(text, a, cg::Size(150, kUnbounded)), size);
}

// A long text laid out after an edit, from its layout before the edit (the
// paragraphs the two share are taken over, and in one long paragraph the
// lines before and after the edit), gives the lines a fresh layout of the
// edited text gives: edits inside a short paragraph, in the first and the
// last one, a paragraph split or joined, a CR LF pair broken up; in a long
// paragraph near its start, in its middle, near its end, a word too long
// for a line, a space removed, a right-to-left word, and one justified.
TEST(CTTextLayout, AnEditedLongTextLaysOutAsAFreshLayoutOfIt)
{
    QString base;
    for (int i = 0; i < 400; ++i) base += QStringLiteral("paragraph %1 of a few words that wrap\n").arg(i) + (i == 200 ? QStringLiteral("x\r\n") : QString());
    // One long paragraph after them.
    const int longStart = int(base.size());
    for (int i = 0; i < 1500; ++i) base += QStringLiteral("w%1 ").arg(i * 37 % 1000);
    base += QStringLiteral("end\n");
    const int longMiddle = longStart + (int(base.size()) - longStart) / 2;
    const auto edited = [&](int at, int remove, const QString &insert) { return QString(base).replace(at, remove, insert); };
    const int middle = int(base.indexOf(QStringLiteral("paragraph 150 ")));
    const int crlf = int(base.indexOf(QStringLiteral("\r\n")));
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"inside a paragraph", edited(middle + 5, 0, QStringLiteral("ZZZ "))},
        {"in the first paragraph", edited(3, 2, QString())},
        {"in the last paragraph", edited(int(base.size()) - 4, 1, QStringLiteral("long words"))},
        {"a paragraph split", edited(middle + 12, 0, QStringLiteral("\n"))},
        {"two paragraphs joined", edited(middle - 1, 1, QStringLiteral(" "))},
        {"a CR LF broken up", edited(crlf + 1, 0, QStringLiteral("y"))},
        {"near a long paragraph's start", edited(longStart + 2, 0, QStringLiteral("xx"))},
        {"in a long paragraph's middle", edited(longMiddle, 0, QStringLiteral("x"))},
        {"near a long paragraph's end", edited(int(base.size()) - 9, 0, QStringLiteral("yy "))},
        {"a word too long for a line", edited(longMiddle, 0, QString(60, QLatin1Char('m')))},
        {"a space removed", edited(int(base.indexOf(QLatin1Char(' '), longMiddle)), 1, QString())},
        {"a right-to-left word", edited(longMiddle, 0, QStringLiteral(" \u05E9\u05DC\u05D5\u05DD "))},
    };
    // Every layout of a distinct width, so that none is taken over but the one meant.
    double width = 157.25;
    std::vector<std::pair<const char *, TextAlignment>> runs;
    for (const auto &c : cases) runs.emplace_back(c.name, TextAlignment::Center);
    runs.emplace_back("in a long paragraph's middle", TextAlignment::Justified);
    for (const auto &[name, alignment] : runs) {
        SCOPED_TRACE(name);
        const char *runName = name; // a lambda may not capture a structured binding in every compiler
        const auto &c = *std::find_if(std::begin(cases), std::end(cases), [&](const auto &k) { return std::string(k.name) == runName; });
        SCOPED_TRACE(alignment == TextAlignment::Justified ? "justified" : "centred");
        width += 1;
        const TextAttributes a = attributes(12, LineBreakMode::WordWrapping, alignment);
        const TextFrame fresh = TextFrame::create(c.text, a, cg::Rect(0, 0, width, kUnbounded));
        // Sixteen other long layouts push the fresh one out of the kept ones.
        for (int other = 0; other < 16; ++other) TextSuggestFrameSize(base, a, cg::Size(40 + other, kUnbounded));
        TextSuggestFrameSize(base, a, cg::Size(width, kUnbounded));
        const TextFrame again = TextFrame::create(c.text, a, cg::Rect(0, 0, width, kUnbounded));
        ASSERT_EQ(again.lines().size(), fresh.lines().size());
        for (std::size_t i = 0; i < fresh.lines().size(); ++i) {
            const TextLine &l = again.lines()[i], &f = fresh.lines()[i];
            ASSERT_EQ(l.stringLocation, f.stringLocation) << "line " << i;
            EXPECT_EQ(l.stringLength, f.stringLength) << "line " << i;
            EXPECT_EQ(l.origin, f.origin) << "line " << i;
            EXPECT_EQ(l.width, f.width) << "line " << i;
            ASSERT_EQ(l.runs.size(), f.runs.size()) << "line " << i;
            for (std::size_t r = 0; r < f.runs.size(); ++r) {
                EXPECT_EQ(l.runs[r].glyphs, f.runs[r].glyphs) << "line " << i;
                EXPECT_EQ(l.runs[r].positions, f.runs[r].positions) << "line " << i;
                EXPECT_EQ(l.runs[r].stringIndices, f.runs[r].stringIndices) << "line " << i;
                EXPECT_EQ(l.runs[r].stringLocation, f.runs[r].stringLocation) << "line " << i;
            }
        }
    }
}
