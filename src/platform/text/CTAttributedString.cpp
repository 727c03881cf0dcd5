/*
 * Lays out and draws strings whose runs carry their own font and colour. Layout picks one of two
 * paths: a string in a single font goes whole to the text frame, and one in several fonts is cut
 * into words that are shaped separately and packed onto lines here. Both paths give the same line
 * records, with baselines at negative y below the top, so measuring and drawing need not know
 * which was taken. Both also lay the string out afresh on each call and stop at the first line
 * that exceeds the height.
 */
#include "platform/text/CTAttributedString.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ct {

FontRef DefaultFont()
{
    // Made on the first call and kept for the process. It is null if the font catalogue is empty,
    // so callers have to allow for that.
    static const FontRef font = Font::createSystemFont(12);
    return font;
}

double SystemFontSize() { return 13; }
double SmallSystemFontSize() { return 11; }
double LabelFontSize() { return 10; }
double MiniSystemFontSize() { return 9; }

FontRef SystemFontOfSize(double size) { return Font::createSystemFont(size); }

FontRef BoldSystemFontOfSize(double size)
{
    // A null font means the catalogue has no such face; the text then keeps its size but loses its
    // weight.
    if (FontRef font = Font::create(QStringLiteral("Inter-Bold"), size)) return font;
    return Font::createSystemFont(size);
}

FontRef SemiboldSystemFontOfSize(double size)
{
    if (FontRef font = Font::create(QStringLiteral("Inter-SemiBold"), size)) return font;
    return Font::createSystemFont(size);
}

FontRef MediumSystemFontOfSize(double size)
{
    if (FontRef font = Font::create(QStringLiteral("Inter-Medium"), size)) return font;
    return Font::createSystemFont(size);
}

AttributedString::AttributedString(const QString &string, FontRef font, std::optional<cg::RGBA> color)
{
    appendString(string, font, color);
}

void AttributedString::appendString(const QString &string, const FontRef &font, std::optional<cg::RGBA> color)
{
    // Skipping empty text keeps every run at least one character long. Runs thus follow each other
    // without gaps or overlaps, and each index of the string belongs to exactly one.
    if (string.isEmpty()) return;
    // The run's location is the length before the text is added, so this has to come before the
    // append.
    m_runs.push_back(AttributedRun{int(m_string.size()), int(string.size()), font, color});
    m_string += string;
}

void AttributedString::addFont(const FontRef &font)
{
    for (AttributedRun &run : m_runs) run.font = font;
}

void AttributedString::addColor(cg::RGBA color)
{
    for (AttributedRun &run : m_runs) run.color = color;
}

void AttributedString::addParagraphStyle(const ParagraphStyle &style) { m_paragraph = style; }

namespace {

const cg::RGBA kBlack{0, 0, 0, 1};

FontRef fontOf(const AttributedRun &run) { return run.font ? run.font : DefaultFont(); }

bool sameFont(const FontRef &a, const FontRef &b)
{
    if (a == b) return true;
    if (!a || !b) return false;
    // Each createSystemFont call makes a new object, so equal fonts often differ by pointer; the
    // same catalogue member at the same size counts as one font.
    return &a->member() == &b->member() && a->size() == b->size();
}

cg::RGBA colorAtIndex(const AttributedString &string, int index)
{
    for (const AttributedRun &run : string.runs())
        if (index >= run.location && index < run.location + run.length) return run.color.value_or(kBlack);
    return kBlack;
}

// Gives the left edge of a line. With width 200 and 150 used, right alignment gives 50 and
// centring 25. A line wider than the width gets a negative edge: 120 used in 100, centred, gives
// -10. An unbounded width has no right edge to align to, so the line starts at 0.
double alignedX(TextAlignment alignment, double width, double used)
{
    if (!std::isfinite(width)) return 0;
    switch (alignment) {
    case TextAlignment::Right: return width - used;
    case TextAlignment::Center: return (width - used) / 2;
    default: return 0;
    }
}

// One font: the text layout wraps and aligns; glyphs take their run's colour.
std::vector<AttributedLine> layoutOneFont(const AttributedString &string, const FontRef &font, double width)
{
    // The frame has no height limit, so all lines come back; measuring and drawing apply their own
    // limit.
    TextAttributes attributes{font, string.kern(), string.paragraphStyle()};
    const TextFrame frame = TextFrame::create(string.string(), attributes,
                                              cg::Rect(0, 0, width, std::numeric_limits<double>::infinity()));
    std::vector<AttributedLine> lines;
    for (const TextLine &line : frame.lines()) {
        AttributedLine out;
        out.origin = line.origin;
        out.width = line.width;
        out.usedWidth = line.width - line.trailingWhitespaceWidth;
        out.height = line.height;
        for (const GlyphRun &run : line.runs) {
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                // The colour is looked up by the glyph's character index, so a glyph standing for
                // several characters takes just one colour. Without an index for the glyph, the
                // start of its run decides.
                const cg::RGBA color = colorAtIndex(string, i < run.stringIndices.size() ? run.stringIndices[i] : run.stringLocation);
                // A new output run starts wherever font or colour changes, which lets drawing fill
                // each run with a single colour.
                if (out.runs.empty() || out.runs.back().font != run.font || !(out.runs.back().color == color))
                    out.runs.push_back(AttributedGlyphRun{run.font, color, {}, {}});
                out.runs.back().glyphs.push_back(run.glyphs[i]);
                out.runs.back().positions.push_back(run.positions[i]);
            }
        }
        lines.push_back(std::move(out));
    }
    return lines;
}

// Several fonts: each word shaped alone in its run's font (a word ends after
// the spaces that follow it; one running on into the next run stays whole),
// words placed greedily on lines of the width, lines aligned.
struct Word {
    std::vector<AttributedGlyphRun> runs; // positions relative to the word's start
    double width = 0, trailing = 0;
    double ascent = 0, descent = 0, leading = 0, multiple = 1;
    bool breakAfter = false;
};

std::vector<Word> wordsOfParagraph(const AttributedString &string, int start, int end)
{
    const QString &text = string.string();
    // Words are shaped left-aligned and without wrapping, since both are done later for the whole
    // line. The height multiple is kept so that it can be read back from the shaped line.
    const ParagraphStyle plain{TextAlignment::Left, LineBreakMode::Clipping, string.paragraphStyle().lineHeightMultiple};
    std::vector<Word> words;
    for (const AttributedRun &run : string.runs()) {
        // The part of the run inside the paragraph; for a run wholly outside it, from is not below
        // to and the loop is skipped.
        const int from = std::max(start, run.location), to = std::min(end, run.location + run.length);
        int at = from;
        while (at < to) {
            // Takes the letters, then the spaces after them: "ab  cd" gives "ab  " and "cd", and
            // leading spaces make a word of their own. At least one character is taken each time,
            // so the loop advances and stop - 1 is a valid index.
            int stop = at;
            while (stop < to && !text.at(stop).isSpace()) ++stop;
            while (stop < to && text.at(stop).isSpace()) ++stop;
            Word word;
            word.breakAfter = text.at(stop - 1).isSpace();
            const TextFrame wordFrame = TextFrame::create(text.mid(at, stop - at), TextAttributes{fontOf(run), 0, plain}, cg::Rect(0, 0, 1e7, 1e7));
            if (!wordFrame.lines().empty()) {
                const TextLine &line = wordFrame.lines().front();
                for (const GlyphRun &glyphs : line.runs) {
                    AttributedGlyphRun placed{glyphs.font, run.color.value_or(kBlack), glyphs.glyphs, {}};
                    // The frame's own line offset is folded in, leaving positions relative to the
                    // word's start.
                    for (const cg::Point &p : glyphs.positions) placed.positions.push_back(cg::Point(p.x + line.origin.x, p.y));
                    word.runs.push_back(std::move(placed));
                }
                word.width = line.width;
                word.trailing = line.trailingWhitespaceWidth;
                word.ascent = line.ascent, word.descent = line.descent, word.leading = line.leading;
                const double box = line.ascent + line.descent + line.leading;
                // Recovers the height multiple from the shaped line: a height of 15.6 over a box
                // of 13 gives 1.2. An empty box keeps 1 and avoids dividing by zero.
                if (box > 0) word.multiple = line.height / box;
            }
            words.push_back(std::move(word));
            at = stop;
        }
    }
    if (!words.empty()) words.back().breakAfter = true;
    return words;
}

std::vector<AttributedLine> layoutRuns(const AttributedString &string, double width)
{
    std::vector<AttributedLine> lines;
    const QString &text = string.string();
    double top = 0;
    // Closes a line and moves top down by its height, so lines must be finished in order. The
    // extra height of a multiple goes above the text: ascent 10, descent 3, leading 1 and multiple
    // 1.5 give a height of 21 and a baseline 17 below top. The line is moved out, so the caller
    // has to reset it before using it again.
    const auto finish = [&](AttributedLine &line, double ascent, double descent, double leading, double multiple, double trailing) {
        line.usedWidth = line.width - trailing;
        line.height = (ascent + descent + leading) * multiple;
        const double baseline = top + line.height - descent - leading;
        line.origin = cg::Point(alignedX(string.paragraphStyle().alignment, width, line.usedWidth), -baseline);
        top += line.height;
        lines.push_back(std::move(line));
    };
    int start = 0;
    // The test includes the end of the text, so a final newline yields one more, empty line: "a\n"
    // has length 2, and the second pass starts at 2.
    while (start <= text.size()) {
        int end = int(text.indexOf(QLatin1Char('\n'), start));
        if (end < 0) end = int(text.size());
        const std::vector<Word> words = wordsOfParagraph(string, start, end);
        if (words.empty()) {
            AttributedLine empty;
            // An empty paragraph has no word to measure, so the default font sets its height,
            // whatever the fonts around it.
            const FontRef font = DefaultFont();
            finish(empty, font ? font->ascent() : 0, font ? font->descent() : 0, font ? font->leading() : 0, 1, 0);
        }
        AttributedLine line;
        double ascent = 0, descent = 0, leading = 0, multiple = 1, trailing = 0;
        bool used = false;
        std::size_t i = 0;
        while (i < words.size()) {
            // The unit that may not be broken: words up to one that ends in a space.
            std::size_t j = i;
            double unitWidth = 0;
            // Words join until one ends in a space, so "bold" and "face " from two adjoining runs
            // move to the next line together.
            while (j < words.size()) {
                unitWidth += words[j].width;
                if (words[j++].breakAfter) break;
            }
            const double unitUsed = unitWidth - words[j - 1].trailing;
            // Trailing spaces may hang over the edge: at 60 of 100, a unit of 45 with 5 of spaces
            // still fits. A unit wider than the line is placed alone and overflows, since an
            // unused line is never closed; without that check empty lines would pile up. The small
            // margin absorbs rounding.
            if (used && line.width + unitUsed > width + 1e-9) {
                finish(line, ascent, descent, leading, multiple, trailing);
                line = AttributedLine();
                ascent = descent = leading = 0, multiple = 1, trailing = 0;
                used = false;
            }
            for (; i < j; ++i) {
                const Word &word = words[i];
                // Copied on purpose, because the positions are shifted to the word's place on the
                // line.
                for (AttributedGlyphRun run : word.runs) {
                    for (cg::Point &p : run.positions) p.x += line.width;
                    line.runs.push_back(std::move(run));
                }
                line.width += word.width;
                trailing = word.trailing;
                // The largest ascent, descent and leading on the line win separately, so the
                // tallest and the deepest word may be different ones.
                ascent = std::max(ascent, word.ascent), descent = std::max(descent, word.descent), leading = std::max(leading, word.leading);
                multiple = std::max(multiple, word.multiple);
                used = true;
            }
        }
        if (used) finish(line, ascent, descent, leading, multiple, trailing);
        start = end + 1;
    }
    return lines;
}

} // namespace

std::vector<AttributedLine> AttributedStringLayout(const AttributedString &string, double width)
{
    if (string.length() == 0 || string.runs().empty()) return {};
    const FontRef first = fontOf(string.runs().front());
    bool oneFont = true;
    for (const AttributedRun &run : string.runs()) oneFont = oneFont && sameFont(fontOf(run), first);
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(width >= 0)) width = 0;
    if (oneFont && first) return layoutOneFont(string, first, width);
    return layoutRuns(string, width);
}

cg::Size AttributedStringBoundingSize(const AttributedString &string, double width, double height)
{
    double w = 0, h = 0;
    for (const AttributedLine &line : AttributedStringLayout(string, width)) {
        // Counts whole lines only: three lines of 15 in a height of 40 measure 30. A later,
        // shorter line is not tried once one does not fit.
        if (h + line.height > height + 1e-6) break;
        w = std::max(w, line.usedWidth);
        h += line.height;
    }
    return cg::Size(w, h);
}

void AttributedStringDrawInRect(cg::Context &context, const AttributedString &string, const cg::Rect &rect, bool flipped)
{
    const cg::Rect r = rect.standardized();
    // Null or unbounded rectangles give no usable top edge or width, so nothing is drawn.
    if (r.isNull() || !std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.size.width) || !std::isfinite(r.size.height))
        return;
    const std::vector<AttributedLine> lines = AttributedStringLayout(string, r.size.width);
    // Returns before the state is saved, which keeps save and restore paired.
    if (lines.empty()) return;
    context.saveGState();
    double used = 0;
    for (const AttributedLine &line : lines) {
        if (used + line.height > r.size.height + 1e-6) break;
        used += line.height;
        // The baseline below the top: y up in a plain drawing, y down in a flipped one.
        const double bx = r.minX() + line.origin.x;
        // The origin's y is negative, so both forms move down from the top: for a rectangle from y
        // 10 to 60 and an origin of -12, the baseline is 22 when flipped and 48 otherwise.
        const double by = flipped ? r.minY() - line.origin.y : r.maxY() + line.origin.y;
        for (const AttributedGlyphRun &run : line.runs) {
            if (!run.font) continue;
            context.beginPath();
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                const cg::Point p = run.positions[i];
                // Outlines have y up, so a flipped drawing mirrors each glyph about its baseline
                // to keep it upright.
                const cg::AffineTransform place = flipped ? cg::AffineTransform(1, 0, 0, -1, bx + p.x, by - p.y)
                                                          : cg::AffineTransform(1, 0, 0, 1, bx + p.x, by + p.y);
                // Glyphs without an outline, such as spaces, and those of colour fonts give null
                // and add nothing to the path.
                if (const cg::PathRef glyph = run.font->createPathForGlyph(run.glyphs[i], &place)) context.addPath(*glyph);
            }
            if (context.isPathEmpty()) continue;
            context.setRGBFillColor(run.color.r, run.color.g, run.color.b, run.color.a);
            context.fillPath();
        }
    }
    context.restoreGState();
}

} // namespace ct
