/*
 * Keeps a UTF-16 string beside a vector with one full attribute record per code unit, and works
 * everything else out from that pair. The constructor, the appends and the delete change both
 * members together, so their sizes stay equal, while the setters touch only the records. Runs are
 * not stored: runs() and attributesAtIndex() find them by comparing neighbouring records, and
 * boundingRect() shapes run by run with HarfBuzz and adds up the widths. Methods that change a
 * range clamp it to the string first, whereas attributesAtIndex() asserts its index.
 */
#include "platform/text/NSAttributedString.h"

#include "platform/core/KesAssert.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

// Two absent colours are equal; an absent and a present one are not. The colour space takes part,
// so equal components in unequal spaces still differ.
bool colorsEqual(const std::optional<cg::Color> &a, const std::optional<cg::Color> &b)
{
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->space == b->space && a->components == b->components && a->alpha == b->alpha;
}

bool shadowsEqual(const std::optional<Shadow> &a, const std::optional<Shadow> &b)
{
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return colorsEqual(a->shadowColor, b->shadowColor) && a->shadowOffset == b->shadowOffset
           && a->shadowBlurRadius == b->shadowBlurRadius;
}

// Cuts a range down to the string, with a negative length counting as 0. For a length of 10, {8,
// 5} becomes {8, 2}, {-2, 5} becomes {0, 3} and {12, 4} becomes {10, 0}, so the callers' iterators
// stay within the vector. The sum of location and length must fit qsizetype.
TextRange clamped(TextRange range, qsizetype length)
{
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(range.location + std::max<qsizetype>(range.length, 0), start, length);
    return TextRange{start, end - start};
}

// Shapes the UTF-16 text in the font at its size; the sum of the advances.
double shapedWidth(const char16_t *text, int length, const ct::Font &font, bool kerning)
{
    if (length <= 0) return 0;
    hb_buffer_t *buffer = hb_buffer_create();
    // HarfBuzz gets this text alone, with no context around it, so letters neither join nor kern
    // across the edge of a run.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text), length, 0, length);
    // Shaping needs a direction and a script; both are guessed here from the characters
    // themselves.
    hb_buffer_guess_segment_properties(buffer);
    hb_feature_t noKerning;
    hb_feature_from_string("kern=0", -1, &noKerning);
    // With no feature passed, HarfBuzz's defaults apply, and these include pair kerning.
    hb_shape(static_cast<hb_font_t *>(font.hbFont()), buffer, kerning ? nullptr : &noKerning, kerning ? 0 : 1);
    unsigned count = 0;
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
    double units = 0;
    for (unsigned i = 0; i < count; ++i) units += positions[i].x_advance;
    hb_buffer_destroy(buffer);
    // Advances are read as font units, so the HarfBuzz font's scale must match unitsPerEm(). A sum
    // of 1500 units at size 12 with 1000 units per em gives 18.
    return units * font.size() / font.unitsPerEm();
}

} // namespace

// An absent value differs from a present 0. For kern this matters: runs() cuts between the two,
// and boundingRect() switches pair kerning off only for the 0.
bool TextAttributes::operator==(const TextAttributes &other) const
{
    return font == other.font && colorsEqual(foregroundColor, other.foregroundColor) && colorsEqual(strokeColor, other.strokeColor)
           && strokeWidth == other.strokeWidth && baselineOffset == other.baselineOffset && kern == other.kern
           && expansion == other.expansion && paragraphStyle == other.paragraphStyle && shadowsEqual(shadow, other.shadow);
}

AttributedString::AttributedString(const QString &string, const TextAttributes &attributes)
    : m_string(string), m_attributes(std::size_t(string.size()), attributes)
{
}

// The reference points into the record vector, so a later append or delete may leave it invalid.
const TextAttributes &AttributedString::attributesAtIndex(qsizetype index, TextRange *effective) const
{
    KES_ASSERT(index >= 0 && index < length(), "index %ld beyond bounds [0 .. %ld]", long(index), long(length()));
    const TextAttributes &found = m_attributes[std::size_t(index)];
    if (effective) {
        qsizetype start = index, end = index + 1;
        while (start > 0 && m_attributes[std::size_t(start - 1)] == found) --start;
        while (end < length() && m_attributes[std::size_t(end)] == found) ++end;
        *effective = TextRange{start, end - start};
    }
    return found;
}

// Each run is extended by comparing with its first record. In "abcd" with a kern set on "bc"
// alone, the ranges are {0, 1}, {1, 2} and {3, 1}. An empty string gives no runs.
std::vector<std::pair<TextRange, TextAttributes>> AttributedString::runs() const
{
    std::vector<std::pair<TextRange, TextAttributes>> result;
    for (qsizetype i = 0; i < length();) {
        qsizetype end = i + 1;
        while (end < length() && m_attributes[std::size_t(end)] == m_attributes[std::size_t(i)]) ++end;
        result.emplace_back(TextRange{i, end - i}, m_attributes[std::size_t(i)]);
        i = end;
    }
    return result;
}

void AttributedString::appendString(const QString &string, const TextAttributes &attributes)
{
    m_string.append(string);
    m_attributes.insert(m_attributes.end(), std::size_t(string.size()), attributes);
}

void AttributedString::appendAttributedString(const AttributedString &other)
{
    m_string.append(other.m_string);
    m_attributes.insert(m_attributes.end(), other.m_attributes.begin(), other.m_attributes.end());
}

void AttributedString::deleteCharactersInRange(TextRange range)
{
    const TextRange r = clamped(range, length());
    m_string.remove(r.location, r.length);
    m_attributes.erase(m_attributes.begin() + r.location, m_attributes.begin() + r.end());
}

void AttributedString::setAttributes(const TextAttributes &attributes, TextRange range)
{
    const TextRange r = clamped(range, length());
    std::fill(m_attributes.begin() + r.location, m_attributes.begin() + r.end(), attributes);
}

void AttributedString::setKern(std::optional<double> kern, TextRange range)
{
    const TextRange r = clamped(range, length());
    for (qsizetype i = r.location; i < r.end(); ++i) m_attributes[std::size_t(i)].kern = kern;
}

void AttributedString::setParagraphStyle(std::optional<ParagraphStyle> style, TextRange range)
{
    const TextRange r = clamped(range, length());
    for (qsizetype i = r.location; i < r.end(); ++i) m_attributes[std::size_t(i)].paragraphStyle = style;
}

void AttributedString::setShadow(std::optional<Shadow> shadow, TextRange range)
{
    const TextRange r = clamped(range, length());
    for (qsizetype i = r.location; i < r.end(); ++i) m_attributes[std::size_t(i)].shadow = shadow;
}

// Only '\n' ends a paragraph, and the break belongs to the paragraph before it. In "ab\ncd" index
// 2 gives {0, 3} and index 3 gives {3, 2}. The index may equal the length: after a final break
// that yields an empty range.
TextRange AttributedString::paragraphRangeForIndex(qsizetype index) const
{
    const qsizetype at = std::clamp<qsizetype>(index, 0, length());
    qsizetype start = at;
    while (start > 0 && m_string[start - 1] != QLatin1Char('\n')) --start;
    qsizetype end = at;
    while (end < length() && m_string[end] != QLatin1Char('\n')) ++end;
    if (end < length()) ++end; // with its line break
    return TextRange{start, end - start};
}

void AttributedString::fixParagraphStyleAttributeInRange(TextRange range)
{
    const TextRange r = clamped(range, length());
    qsizetype at = r.location;
    // The body runs before the test, so an empty range still fixes the paragraph it lies in.
    do {
        const TextRange paragraph = paragraphRangeForIndex(at);
        // The paragraph is empty only for an empty string or a position after the final break,
        // where there are no records to fix.
        if (paragraph.length == 0) break;
        // The first style met in the paragraph (characters without one do not count).
        std::optional<ParagraphStyle> style;
        // The search begins at the paragraph's start, even when that lies before the range, so a
        // style outside the range can win. A paragraph without any style is left as it is.
        for (qsizetype i = paragraph.location; i < paragraph.end() && !style; ++i) style = m_attributes[std::size_t(i)].paragraphStyle;
        if (style) setParagraphStyle(style, paragraph);
        at = paragraph.end();
    } while (at < r.end());
}

cg::Rect AttributedString::boundingRect() const
{
    if (m_string.isEmpty()) return cg::Rect::zero();
    double width = 0, above = 0, below = 0;
    // Stands in for runs without a font; if this is null too, such runs add neither width nor
    // height.
    const ct::FontRef fallback = ct::Font::createSystemFont(12);
    for (const auto &[range, attributes] : runs()) {
        const ct::FontRef &font = attributes.font ? attributes.font : fallback;
        if (!font) continue;
        const bool kerning = !(attributes.kern && *attributes.kern == 0);
        double advance = shapedWidth(reinterpret_cast<const char16_t *>(m_string.constData()) + range.location, int(range.length), *font,
                                     kerning);
        // The expansion scales the glyph advances only, and the kern is added afterwards unscaled.
        // An advance of 50 with an expansion of ln 2 becomes 100, and a kern of 0.5 over 4 UTF-16
        // units makes it 102.
        if (attributes.expansion) advance *= std::exp(*attributes.expansion);
        if (attributes.kern) advance += *attributes.kern * double(range.length);
        width += advance;
        const double offset = attributes.baselineOffset.value_or(0);
        // A raised baseline moves both edges. With ascent 9, descent 3 and offset 3, the run
        // reaches 12 above and 0 below. Both maxima start at 0, so the rectangle always includes
        // the baseline.
        above = std::max(above, font->ascent() + offset);
        below = std::max(below, font->descent() - offset);
    }
    return cg::Rect(0, -below, width, above + below);
}

bool AttributedString::operator==(const AttributedString &other) const
{
    return m_string == other.m_string && m_attributes == other.m_attributes;
}

double StringWidthInFont(const QString &string, const ct::Font &font, bool kerning)
{
    return shapedWidth(reinterpret_cast<const char16_t *>(string.constData()), int(string.size()), font, kerning);
}

} // namespace ns
