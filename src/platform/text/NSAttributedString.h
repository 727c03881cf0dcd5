#pragma once
// The platform's attributed string as the PDF text needs it: one string
// (UTF-16) with attributes over ranges of it. The attributes are the
// platform's: font, foreground colour, stroke colour and width (negative:
// stroke and fill, positive: stroke only), baseline offset, kern (the space
// added after a character; 0 switches the font's pair kerning off over its
// range, none leaves it on), expansion (the logarithm of the horizontal
// scale), paragraph style (line-height multiple, head indent, no tab stops)
// and shadow. The artwork's text keeps ct::AttributedString (one kern and one
// paragraph style per string); this class serves the PDF import.
//
// Measured on one line at the origin (HarfBuzz, the "kern" feature as the
// attributes say): the baseline at y 0, y up, so the rectangle's y is minus
// the largest descent.

#include "platform/color/CGColorSpace.h"
#include "platform/geometry/CGGeometry.h"
#include "platform/graphics/NSShadow.h"
#include "platform/text/CTFont.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace ns {

struct ParagraphStyle {
    double lineHeightMultiple = 0; // 0: the font's own line height
    double headIndent = 0;
    bool operator==(const ParagraphStyle &other) const
    {
        return lineHeightMultiple == other.lineHeightMultiple && headIndent == other.headIndent;
    }
};

struct TextAttributes {
    ct::FontRef font;
    std::optional<cg::Color> foregroundColor;
    std::optional<cg::Color> strokeColor;
    std::optional<double> strokeWidth;
    std::optional<double> baselineOffset;
    std::optional<double> kern;
    std::optional<double> expansion;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<Shadow> shadow;
    // The same font object and equal values (colours and shadows by their values).
    bool operator==(const TextAttributes &other) const;
};

struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    bool operator==(const TextRange &other) const { return location == other.location && length == other.length; }
};

class AttributedString;
using AttributedStringPtr = std::shared_ptr<const AttributedString>;
using MutableAttributedStringPtr = std::shared_ptr<AttributedString>;

class AttributedString {
public:
    AttributedString() = default;
    AttributedString(const QString &string, const TextAttributes &attributes);

    const QString &string() const { return m_string; }
    qsizetype length() const { return m_string.size(); }

    // The attributes at the index (asserted within the string), and the
    // longest range around it with the same attributes.
    const TextAttributes &attributesAtIndex(qsizetype index, TextRange *effective = nullptr) const;
    // The runs of equal attributes, in order.
    std::vector<std::pair<TextRange, TextAttributes>> runs() const;

    void appendString(const QString &string, const TextAttributes &attributes);
    void appendAttributedString(const AttributedString &other);
    void deleteCharactersInRange(TextRange range);
    // Every attribute of the range.
    void setAttributes(const TextAttributes &attributes, TextRange range);
    // One attribute over the range; none removes it.
    void setKern(std::optional<double> kern, TextRange range);
    void setParagraphStyle(std::optional<ParagraphStyle> style, TextRange range);
    void setShadow(std::optional<Shadow> shadow, TextRange range);
    // The paragraph (up to and with its line break) holding the index.
    TextRange paragraphRangeForIndex(qsizetype index) const;
    // The platform's fixing: each paragraph touching the range takes the
    // first paragraph style met in it throughout.
    void fixParagraphStyleAttributeInRange(TextRange range);

    // The string on one line at the origin, y up from the baseline: x 0,
    // y minus the largest descent, the advances (with kerning, kern and
    // expansion) as its width; the zero rectangle for an empty string.
    cg::Rect boundingRect() const;

    bool operator==(const AttributedString &other) const;

private:
    QString m_string;
    std::vector<TextAttributes> m_attributes; // one per UTF-16 unit
};

// The width of the string set on one line in the font, with the font's pair
// kerning on or off (HarfBuzz's "kern" feature).
double StringWidthInFont(const QString &string, const ct::Font &font, bool kerning);

} // namespace ns
