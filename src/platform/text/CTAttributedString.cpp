#include "platform/text/CTAttributedString.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ct {

FontRef DefaultFont()
{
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
    if (FontRef font = Font::create(QStringLiteral("Inter-Bold"), size)) return font;
    return Font::createSystemFont(size);
}

AttributedString::AttributedString(const QString &string, FontRef font, std::optional<cg::RGBA> color)
{
    appendString(string, font, color);
}

void AttributedString::appendString(const QString &string, const FontRef &font, std::optional<cg::RGBA> color)
{
    if (string.isEmpty()) return;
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
    return &a->member() == &b->member() && a->size() == b->size();
}

cg::RGBA colorAtIndex(const AttributedString &string, int index)
{
    for (const AttributedRun &run : string.runs())
        if (index >= run.location && index < run.location + run.length) return run.color.value_or(kBlack);
    return kBlack;
}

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
    TextAttributes attributes{font, 0, string.paragraphStyle()};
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
                const cg::RGBA color = colorAtIndex(string, i < run.stringIndices.size() ? run.stringIndices[i] : run.stringLocation);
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

// Several fonts: one line per paragraph, each run shaped alone and placed after the one before.
std::vector<AttributedLine> layoutRuns(const AttributedString &string, double width)
{
    std::vector<AttributedLine> lines;
    const QString &text = string.string();
    const ParagraphStyle plain{TextAlignment::Left, LineBreakMode::Clipping, string.paragraphStyle().lineHeightMultiple};
    double top = 0;
    int start = 0;
    while (start <= text.size()) {
        int end = int(text.indexOf(QLatin1Char('\n'), start));
        if (end < 0) end = int(text.size());
        AttributedLine line;
        double ascent = 0, descent = 0, leading = 0, x = 0, trailing = 0, multiple = 1;
        bool any = false;
        for (const AttributedRun &run : string.runs()) {
            const int from = std::max(start, run.location), to = std::min(end, run.location + run.length);
            if (from >= to) continue;
            const FontRef font = fontOf(run);
            const TextFrame piece = TextFrame::create(text.mid(from, to - from), TextAttributes{font, 0, plain}, cg::Rect(0, 0, 1e7, 1e7));
            for (const TextLine &pieceLine : piece.lines()) {
                for (const GlyphRun &glyphs : pieceLine.runs) {
                    AttributedGlyphRun placed{glyphs.font, run.color.value_or(kBlack), glyphs.glyphs, {}};
                    for (const cg::Point &p : glyphs.positions) placed.positions.push_back(cg::Point(p.x + x + pieceLine.origin.x, p.y));
                    line.runs.push_back(std::move(placed));
                }
                ascent = std::max(ascent, pieceLine.ascent);
                descent = std::max(descent, pieceLine.descent);
                leading = std::max(leading, pieceLine.leading);
                const double lineBox = pieceLine.ascent + pieceLine.descent + pieceLine.leading;
                if (lineBox > 0) multiple = std::max(multiple, pieceLine.height / lineBox);
                x += pieceLine.width;
                trailing = pieceLine.trailingWhitespaceWidth;
                any = true;
                break; // one line per piece: pieces never wrap
            }
        }
        if (!any) {
            const FontRef font = DefaultFont();
            if (font) ascent = font->ascent(), descent = font->descent(), leading = font->leading();
        }
        line.width = x;
        line.usedWidth = x - trailing;
        line.height = (ascent + descent + leading) * multiple;
        const double baseline = top + line.height - descent - leading;
        line.origin = cg::Point(alignedX(string.paragraphStyle().alignment, width, line.usedWidth), -baseline);
        top += line.height;
        lines.push_back(std::move(line));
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
    if (!(width >= 0)) width = 0;
    if (oneFont && first) return layoutOneFont(string, first, width);
    return layoutRuns(string, width);
}

cg::Size AttributedStringBoundingSize(const AttributedString &string, double width)
{
    double w = 0, h = 0;
    for (const AttributedLine &line : AttributedStringLayout(string, width)) {
        w = std::max(w, line.usedWidth);
        h += line.height;
    }
    return cg::Size(w, h);
}

void AttributedStringDrawInRect(cg::Context &context, const AttributedString &string, const cg::Rect &rect, bool flipped)
{
    const cg::Rect r = rect.standardized();
    if (r.isNull() || !std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.size.width) || !std::isfinite(r.size.height))
        return;
    const std::vector<AttributedLine> lines = AttributedStringLayout(string, r.size.width);
    if (lines.empty()) return;
    context.saveGState();
    double used = 0;
    for (const AttributedLine &line : lines) {
        if (used + line.height > r.size.height + 1e-6) break;
        used += line.height;
        // The baseline below the top: y up in a plain drawing, y down in a flipped one.
        const double bx = r.minX() + line.origin.x;
        const double by = flipped ? r.minY() - line.origin.y : r.maxY() + line.origin.y;
        for (const AttributedGlyphRun &run : line.runs) {
            if (!run.font) continue;
            context.beginPath();
            for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                const cg::Point p = run.positions[i];
                const cg::AffineTransform place = flipped ? cg::AffineTransform(1, 0, 0, -1, bx + p.x, by - p.y)
                                                          : cg::AffineTransform(1, 0, 0, 1, bx + p.x, by + p.y);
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
