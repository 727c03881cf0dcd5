#pragma once
// The installed fonts, as the platform's font manager lists them, read
// through fontconfig once and kept for the life of the process: families
// in a stable order (sorted by name without case), each with its members
// (PostScript name, face name, weight on the platform's 0–15 scale, bold
// and italic traits), and the conversions between members.
//
// Weights: fontconfig's weight becomes the font manager's scale through one
// table (CTFontWeightFromFontconfig): thin 2, extra light 3, light and demi
// light 4, book 4, regular 5, medium 6, demi bold 8, bold 9, extra bold 10,
// black 11, extra black 12; values between the named ones take the nearest.
// A face is bold from fontconfig's bold (200) upwards and italic when its
// slant is not roman.
//
// Font names that documents carry from the original platform are looked up
// through one substitution table (CTFontSubstitutedName): Avenir Next, Avenir
// Medium Oblique and Helvetica Neue → Inter (a neo-grotesque that is packaged here), the
// colour emoji font → the installed colour font (recognised by its colour
// glyph tables, not by its name).

#include <QtCore/QHash>
#include <cstdint>
#include <QtCore/QString>

#include <mutex>
#include <vector>

namespace ct {

struct FontMember {
    QString postScriptName;
    QString familyName;
    QString faceName;   // the style name ("Bold Italic")
    QString displayName; // the full name
    QString file;
    int faceIndex = 0;  // fontconfig's index (named instances in the upper 16 bits)
    int weight = 5;     // 0–15
    bool isBold = false;
    bool isItalic = false;
    bool isColor = false; // colour glyph tables (bitmaps, layers or SVG)
    int fcWeight = 80;    // fontconfig's weight (regular 80, bold 200)
    int fcWidth = 100;    // fontconfig's width (normal 100, condensed 75)
    bool isMonospace = false;
};

// The platform's symbolic font traits and family classes (the top four bits).
inline constexpr std::uint32_t kFontItalicTrait = 1;
inline constexpr std::uint32_t kFontExpandedTrait = 32;
inline constexpr std::uint32_t kFontCondensedTrait = 64;
inline constexpr std::uint32_t kFontMonoSpaceTrait = 0x400;
inline constexpr std::uint32_t kFontClassMask = 0xF0000000;
inline constexpr std::uint32_t kFontClassSansSerif = 0x80000000;
inline constexpr std::uint32_t kFontClassScripts = 0xA0000000;

// What a font description asks for: symbolic traits, and weight and slant
// on the platform's −1 … 1 scales (0 regular and upright).
struct FontTraits {
    std::uint32_t symbolic = 0;
    double weight = 0;
    double slant = 0;
};

class FontCatalog {
public:
    static const FontCatalog &shared();

    // Family names, sorted without case (ties by exact name).
    const std::vector<QString> &familyNames() const { return m_families; }
    // The members of a family as the font manager lists them: the upright
    // face nearest the regular weight first, then upright before italic, by
    // weight, then by face name. Empty for an unknown family.
    std::vector<const FontMember *> membersOfFamily(const QString &family) const;
    const FontMember *memberWithPostScriptName(const QString &name) const;
    // The member of the family nearest to the weight, with the italic trait
    // preferred as asked; nullptr for an unknown family.
    const FontMember *closestMember(const QString &family, int weight, bool italic) const;
    // The font converted to another family (nearest weight, same italic) or
    // given or stripped of a trait in its own family; the font itself when
    // nothing fits.
    const FontMember *convertingToFamily(const FontMember &font, const QString &family) const;
    const FontMember *convertingToBold(const FontMember &font, bool bold) const;
    const FontMember *convertingToItalic(const FontMember &font, bool italic) const;
    // The installed face named so (PostScript, full or family name) that has
    // the traits, all of them mandatory: italic (or a slant) and monospace as
    // asked, condensed and expanded by fontconfig's width; among those the
    // nearest weight (−1 … 1 read as the standard's 100 … 900). The family
    // classes cannot be told through fontconfig and do not restrict. Without
    // traits the first face of the name; nullptr when none fits.
    const FontMember *memberMatching(const QString &name, const FontTraits *traits) const;
    // The installed colour emoji font, or nullptr.
    const FontMember *colorEmojiFont() const;
    // The first installed font that has a glyph for the character, preferring
    // a colour font for emoji presentation; nullptr when none has it. Each
    // answer is kept: asking fontconfig costs a sort of every installed font.
    const FontMember *fallbackForCharacter(char32_t c, bool preferColor) const;
    // Whether the font has a glyph named "a" (or, without glyph names, a glyph for "a").
    bool hasLatinGlyphs(const FontMember &font) const;

    const std::vector<FontMember> &allMembers() const { return m_members; }

    FontCatalog();

private:
    const FontMember *findFallbackForCharacter(char32_t c, bool preferColor) const;

    std::vector<FontMember> m_members;
    std::vector<QString> m_families;
    QHash<QString, std::size_t> m_memberIndexByPostScriptName;
    mutable std::mutex m_fallbackLock;
    // Keyed by the character, with bit 32 set when a colour font is preferred.
    mutable QHash<quint64, const FontMember *> m_fallbacks;
};

int CTFontWeightFromFontconfig(int fcWeight);
// The installed face's PostScript name for a name from a document (the name
// itself when the table has no entry or the name is installed).
QString CTFontSubstitutedName(const QString &name);

} // namespace ct
