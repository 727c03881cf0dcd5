#pragma once
// Our own text layout in place of the platform's framesetter: a string with
// one font, kerning and paragraph style is cut into paragraphs at hard
// breaks, given fallback fonts where its font lacks glyphs (a colour font
// for emoji presentation), split by bidirectional level (ICU), shaped
// (HarfBuzz, glyph string indices in UTF-16 units of the string), broken
// into lines (ICU word or character boundaries; trailing white space hangs
// past the width), truncated at the head, middle or tail with "…", aligned
// (natural follows the paragraph's direction; justified spreads the spare
// width over the spaces of every line but a paragraph's last) and stacked
// with the line-height multiple (the extra height goes above each line).
//
// Coordinates follow the platform: line origins are baseline points
// relative to the frame's bottom-left corner, y up; glyph positions are
// relative to their line's origin. Kerning is added after every glyph.

#include "platform/geometry/CGGeometry.h"
#include "platform/text/CTFont.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace ct {

// The platform's numbering.
enum class TextAlignment : std::uint8_t { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
enum class LineBreakMode : std::uint8_t {
    WordWrapping = 0, CharWrapping = 1, Clipping = 2, TruncatingHead = 3, TruncatingTail = 4, TruncatingMiddle = 5,
};

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
    double lineHeightMultiple = 0; // 0 (or any value not positive) is 1
};

struct TextAttributes {
    FontRef font; // required; nullptr lays out in the system font
    double kern = 0;
    ParagraphStyle paragraph;
};

struct GlyphRun {
    FontRef font;
    std::vector<Glyph> glyphs;
    std::vector<cg::Point> positions; // relative to the line origin
    std::vector<int> stringIndices;   // UTF-16 index of each glyph's first character
    int stringLocation = 0, stringLength = 0;
    double width = 0; // the sum of the advances (kerning included)
    double ascent = 0, descent = 0, leading = 0;
    bool rightToLeft = false;
    bool isTruncationToken = false;
};

struct TextLine {
    cg::Point origin;
    std::vector<GlyphRun> runs; // in visual order
    int stringLocation = 0, stringLength = 0;
    double width = 0;                // typographic width, trailing white space included
    double trailingWhitespaceWidth = 0;
    double ascent = 0, descent = 0, leading = 0;
    double height = 0;               // the line's box: (ascent + descent + leading) × multiple
    bool isTruncated = false;
};

class TextFrame {
public:
    // Lays the string out in the rectangle's width; lines are kept while
    // they fit its height (every line when the height is unbounded).
    static TextFrame create(const QString &string, const TextAttributes &attributes, const cg::Rect &frame);
    const std::vector<TextLine> &lines() const { return m_lines; }
    const cg::Rect &frame() const { return m_frame; }

private:
    std::vector<TextLine> m_lines;
    cg::Rect m_frame;
};

// The size the string needs within the constraints (either may be
// unbounded: infinity or the largest double): the widest line without its
// trailing white space, and the height of the lines that fit.
cg::Size TextSuggestFrameSize(const QString &string, const TextAttributes &attributes, cg::Size constraints);

} // namespace ct
