#pragma once
// Attributed strings as the interface artwork draws them: runs of font and
// colour over one string, and one paragraph style for the whole string.
//
// Layout: a string whose runs all have one font is laid out by the text
// layout (wrapping in the width, the paragraph's alignment); in a string of
// several fonts each word is shaped in its run's font (a word ends after the
// spaces that follow it) and the words are placed greedily on lines of the
// width at the paragraphs' hard breaks, then aligned.
// A run without a font takes the default font (the system font at 12
// points) and one without a colour opaque black.
//
// Measuring follows the line-fragment-origin rule: the height is the sum of
// the heights of the lines the width gives that fit the height constraint
// (all of them when it is unbounded), the width that of the widest of those
// lines without trailing white space.
// Drawing puts the first line at the top of the rectangle and keeps the
// lines that fit its height. In a flipped drawing (y growing downwards) the
// top is the rectangle's smallest y and glyphs are turned upright; under a
// flip the caller makes by hand without saying so, text is mirrored, as
// everything else drawn is.

#include "platform/graphics/CGContext.h"
#include "platform/text/CTTextLayout.h"

#include <limits>
#include <optional>

namespace ct {

// The default font of a run without one (the platform's 12-point default).
FontRef DefaultFont();

// The system font sizes: regular, small, label and mini.
double SystemFontSize();      // 13
double SmallSystemFontSize(); // 11
double LabelFontSize();       // 10
double MiniSystemFontSize();  // 9
// The system font and its bold face (Inter Regular and Inter Bold; the
// fallback face when those are missing). The control content font is the
// system font.
FontRef SystemFontOfSize(double size);
FontRef BoldSystemFontOfSize(double size);
// The system font's semibold face (Inter SemiBold; the fallback face when missing).
FontRef SemiboldSystemFontOfSize(double size);
// The system font's medium face (Inter Medium; the fallback face when missing).
FontRef MediumSystemFontOfSize(double size);

struct AttributedRun {
    int location = 0, length = 0;
    FontRef font;                 // nullptr: the default font
    std::optional<cg::RGBA> color; // none: opaque black
};

class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(const QString &string, FontRef font = nullptr, std::optional<cg::RGBA> color = std::nullopt);

    const QString &string() const { return m_string; }
    int length() const { return int(m_string.size()); }
    const std::vector<AttributedRun> &runs() const { return m_runs; }
    const ParagraphStyle &paragraphStyle() const { return m_paragraph; }

    // Appends the string as one run of the font and colour; a missing font
    // or colour leaves that attribute out, so the run takes the default.
    void appendString(const QString &string, const FontRef &font, std::optional<cg::RGBA> color);
    // Sets an attribute over the whole string as it is now.
    void addFont(const FontRef &font);
    void addColor(cg::RGBA color);
    void addParagraphStyle(const ParagraphStyle &style);
    // Letter spacing over the whole string, added after every glyph (one font only).
    void addKern(double kern) { m_kern = kern; }
    double kern() const { return m_kern; }

private:
    QString m_string;
    std::vector<AttributedRun> m_runs;
    ParagraphStyle m_paragraph;
    double m_kern = 0;
};

// One line as laid out: glyphs of each run placed relative to the line's
// origin (on the baseline), the origin relative to the layout's top-left
// corner with y up (so baselines have negative y).
struct AttributedGlyphRun {
    FontRef font;
    cg::RGBA color;
    std::vector<Glyph> glyphs;
    std::vector<cg::Point> positions;
};
struct AttributedLine {
    cg::Point origin;
    double width = 0, height = 0;
    double usedWidth = 0; // the width without trailing white space
    std::vector<AttributedGlyphRun> runs;
};

// The lines of the string in the width (every line; unbounded widths lay out one line per paragraph).
std::vector<AttributedLine> AttributedStringLayout(const AttributedString &string, double width);
// The bounding size by the line-fragment-origin rule for that width and height.
cg::Size AttributedStringBoundingSize(const AttributedString &string, double width,
                                     double height = std::numeric_limits<double>::infinity());
// Fills the glyphs of the lines that fit into the rectangle, from its top.
void AttributedStringDrawInRect(cg::Context &context, const AttributedString &string, const cg::Rect &rect, bool flipped);

} // namespace ct
