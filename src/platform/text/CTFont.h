#pragma once
// One installed face at a size (the platform's text font): metrics, glyph
// outlines (FreeType, quadratic contours raised to cubics) and shaping
// (HarfBuzz). Glyph space is y-up in points, the origin on the baseline.

#include "platform/geometry/CGPath.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <memory>

namespace ct {

struct FontMember;
class Font;
using FontRef = std::shared_ptr<const Font>;

using Glyph = std::uint16_t;

// The four-character tag of an sfnt table ("sbix", "CBDT"), big-endian as
// the font file stores it.
constexpr std::uint32_t FontTableTag(const char (&tag)[5])
{
    return std::uint32_t(std::uint8_t(tag[0])) << 24 | std::uint32_t(std::uint8_t(tag[1])) << 16 |
           std::uint32_t(std::uint8_t(tag[2])) << 8 | std::uint32_t(std::uint8_t(tag[3]));
}

class Font {
public:
    // The face named by the PostScript name (through the substitution
    // table) at the size; nullptr when no installed face has that name.
    static FontRef create(const QString &name, double size);
    // The font for an installed catalogue member.
    static FontRef createWithMember(const FontMember &member, double size);
    // The fallback face the system uses when a name is unknown: Inter
    // Regular, or else the first installed face.
    static FontRef createSystemFont(double size);
    // The same face at another size.
    FontRef copyWithSize(double size) const;

    ~Font();
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    QString postScriptName() const;
    QString familyName() const;
    QString displayName() const;
    const FontMember &member() const { return *m_member; }
    double size() const { return m_size; }
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; } // positive, below the baseline
    double leading() const { return m_leading; } // the line gap, 0 in many faces
    // The height a line-height multiple multiplies: ascent + descent + line gap.
    double lineHeight() const { return m_ascent + m_descent + m_leading; }
    double unitsPerEm() const { return m_upem; }
    // A colour font (bitmap, layered or SVG glyphs): its glyphs have no outlines.
    bool isColor() const;

    Glyph glyphForCharacter(char32_t c) const; // 0 when the face has none
    bool hasGlyphForCharacter(char32_t c) const { return glyphForCharacter(c) != 0; }
    double advanceOfGlyph(Glyph glyph) const;
    // The glyph's outline in glyph space; nullptr when it has none (spaces,
    // bitmap glyphs, a missing glyph). Outlines are read once per face, size
    // and glyph for the process: every font of the face and size answers
    // the same object untransformed, and a transformed copy of it.
    cg::PathRef createPathForGlyph(Glyph glyph, const cg::AffineTransform *transform = nullptr) const;
    // The glyph's name in the face, empty when the face has no names.
    QString nameOfGlyph(Glyph glyph) const;
    // A copy of the face's table with the tag, as the file stores it; empty
    // when the face has no such table (or is not an sfnt face).
    QByteArray copyTable(std::uint32_t tag) const;

    // The HarfBuzz font at 1 unit per font unit (private to the layout).
    void *hbFont() const { return m_hbFont; }

    Font(const FontMember *member, double size);

private:
    const FontMember *m_member;
    double m_size;
    double m_upem = 1000, m_ascent = 0, m_descent = 0, m_leading = 0;
    void *m_hbFont = nullptr;
};

} // namespace ct
