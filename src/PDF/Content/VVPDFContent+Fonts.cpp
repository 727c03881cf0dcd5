// Font dictionaries into installed fonts, and the maps that decode shown
// bytes. A font is found by its base name (through the platform's
// substitution table), a composite font by its descendant, and otherwise by
// its descriptor's name and traits; what no installed face fits becomes the
// default font, reported as missing when the dictionary has no descriptor.

#include "PDF/Content/VVPDFContent.h"

#include "PDF/Helpers/VVPDFFormatters.h"
#include "PDF/Helpers/VVPDFLog.h"
#include "PDF/Helpers/VVPDFMath.h"
#include "PDF/VVPDFUnicodeMap.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QSet>

namespace {

// Composite fonts nested deeper than this are read as missing.
constexpr int kVVDescendantDepthLimit = 8;

// Accepts a null dictionary, so callers can pass on a failed cast unchecked; a wrong type reads as
// a missing entry.
std::optional<QString> nameEntry(const ns::DictionaryPtr &dictionary, const QString &key)
{
    const auto name = dictionary ? kes_cast<ns::String>(dictionary->objectForKey(key)) : nullptr;
    return name ? std::optional<QString>(name->text()) : std::nullopt;
}

std::optional<double> numberEntry(const ns::DictionaryPtr &dictionary, const QString &key)
{
    const auto number = dictionary ? kes_cast<ns::Number>(dictionary->objectForKey(key)) : nullptr;
    return number ? std::optional<double>(number->doubleValue()) : std::nullopt;
}

// Tries the base name, then the first descendant, then the descriptor, and ends with the default
// font. Fonts are made at size 1, and useFontDictionary scales them afterwards.
ct::FontRef fontFromDictionaryAtDepth(const VVPDFContent &content, const ns::DictionaryPtr &dictionary, int depth)
{
    const std::optional<QString> type = nameEntry(dictionary, QStringLiteral("Type"));
    // This also catches a null dictionary, whose type reads as none; the direct uses of dictionary
    // below depend on it.
    if (type != QStringLiteral("Font")) {
        VVLogImportError("Invalid Font dictionary with type %@", VVQuotedString(type));
        return VVPDFContent::defaultFont();
    }
    const QString name = VVPDFContent::fontNameByRemovingSubsetTag(nameEntry(dictionary, QStringLiteral("BaseFont")).value_or(QString()));
    if (!name.isEmpty()) {
        if (ct::FontRef font = ct::Font::create(name, 1)) return font;
    }
    const auto descendants = kes_cast<ns::Array>(dictionary->objectForKey(QStringLiteral("DescendantFonts")));
    // The first call has depth 0, so depths 0 to 7 may descend. A dictionary at depth 8 ignores
    // its descendants and is judged by its own descriptor.
    if (descendants && !descendants->isEmpty() && depth < kVVDescendantDepthLimit) {
        if (const auto descendant = kes_cast<ns::Dictionary>(descendants->objectAtIndex(0)))
            return fontFromDictionaryAtDepth(content, descendant, depth + 1);
    }
    const auto descriptor = kes_cast<ns::Dictionary>(dictionary->objectForKey(QStringLiteral("FontDescriptor")));
    if (const ct::FontMember *member = content.fontDescriptorFromDictionary(descriptor)) {
        if (ct::FontRef font = ct::Font::createWithMember(*member, 1)) return font;
        return VVPDFContent::defaultFont();
    }
    // Reached without a descriptor and also when the catalogue has no member for the descriptor's
    // name.
    if (content.page()) content.page()->reportMissingFont(name);
    return VVPDFContent::defaultFont();
}

} // namespace

ns::DictionaryPtr VVPDFContent::fontDictionaryForName(const QString &name) const
{
    const auto fonts = m_resources ? kes_cast<ns::Dictionary>(m_resources->objectForKey(QStringLiteral("Font"))) : nullptr;
    return fonts ? kes_cast<ns::Dictionary>(fonts->objectForKey(name)) : nullptr;
}

// Sets font and map together in the current text state, so shown bytes are not decoded with the
// previous font's map. Returns a description of the choice.
QString VVPDFContent::useFontDictionary(const ns::DictionaryPtr &dictionary, double size)
{
    const ct::FontRef font = fontFromFontDictionary(dictionary);
    const std::shared_ptr<const VVPDFUnicodeMap> map = unicodeMapFromFontDictionary(dictionary);
    VVPDFTextState &text = *m_graphicsState->text();
    // The font takes the size without its sign, while the description below prints the size as
    // given: -12 makes a 12 point font and reads "-12pt".
    text.font = font ? font->copyWithSize(std::fabs(size)) : nullptr;
    text.unicodeMap = map;
    return KesFormat("%@ %@pt (%@pt), %@", text.font ? text.font->postScriptName() : QString(), QString::asprintf("%g", size),
                     QString::asprintf("%g", std::fabs(text.scale().height)), map->description());
}

ct::FontRef VVPDFContent::fontFromFontDictionary(const ns::DictionaryPtr &dictionary) const
{
    return fontFromDictionaryAtDepth(*this, dictionary, 0);
}

ct::FontRef VVPDFContent::defaultFont() { return ct::Font::createSystemFont(1); }

// Strips a tag of exactly six capital letters and a plus sign: "ABCDEF+Helvetica" becomes
// "Helvetica", while "ABCDE1+Helvetica" stays whole. The minimum of eight characters keeps name[6]
// in range and leaves at least one character after the tag.
QString VVPDFContent::fontNameByRemovingSubsetTag(const QString &name)
{
    if (name.size() < 8 || name[6] != QLatin1Char('+')) return name;
    for (int i = 0; i < 6; ++i)
        if (name[i] < QLatin1Char('A') || name[i] > QLatin1Char('Z')) return name;
    return name.mid(7);
}

// Brings the descriptor's numbers to the -1 to 1 scale of the traits, with 0 for regular and
// upright.
ct::FontTraits VVPDFContent::fontTraitsFromDictionary(const ns::DictionaryPtr &dictionary)
{
    ct::FontTraits traits;
    const double weight = numberEntry(dictionary, QStringLiteral("FontWeight")).value_or(0);
    // The two branches meet at weight 400, which gives 0: 100 gives -1, 700 gives 300 / 500 = 0.6
    // and 900 gives 1. A missing weight reads as 0 and passes through the last branch unchanged.
    if (weight >= 100 && weight <= 400) traits.weight = (weight - 400) / 300;
    else if (weight > 400 && weight <= 900) traits.weight = (weight - 400) / 500;
    else traits.weight = VVClamp(-1, weight, 1);
    const double angle = numberEntry(dictionary, QStringLiteral("ItalicAngle")).value_or(0);
    // PDF angles are negative for a lean to the right, hence the sign change: -12 gives 12 / 30 =
    // 0.4.
    traits.slant = VVClamp(-30, -angle, 30) / 30;
    const auto flags = dictionary ? kes_cast<ns::Number>(dictionary->objectForKey(QStringLiteral("Flags"))) : nullptr;
    traits.symbolic = fontSymbolitTraitsForFontStretch(nameEntry(dictionary, QStringLiteral("FontStretch")))
                      | (flags ? fontSymbolitTraitsForFlags(std::uint32_t(flags->unsignedIntegerValue())) : 0u);
    return traits;
}

// Asks for name and traits together first, then for the name alone, so odd traits in a file do not
// lose a font that is installed.
const ct::FontMember *VVPDFContent::fontDescriptorFromDictionary(const ns::DictionaryPtr &dictionary) const
{
    if (!dictionary) return nullptr;
    const QString name = fontNameByRemovingSubsetTag(nameEntry(dictionary, QStringLiteral("FontName")).value_or(QString()));
    const ct::FontTraits traits = fontTraitsFromDictionary(dictionary);
    if (const ct::FontMember *member = fontDescriptorForName(name, &traits)) return member;
    return fontDescriptorForName(name, nullptr);
}

const ct::FontMember *VVPDFContent::fontDescriptorForName(const QString &name, const ct::FontTraits *traits) const
{
    if (name.isEmpty()) return nullptr;
    return ct::FontCatalog::shared().memberMatching(name, traits);
}

std::uint32_t VVPDFContent::fontSymbolitTraitsForFontStretch(const std::optional<QString> &stretch)
{
    static const QSet<QString> condensed = {QStringLiteral("UltraCondensed"), QStringLiteral("ExtraCondensed"),
                                            QStringLiteral("Condensed"), QStringLiteral("SemiCondensed")};
    static const QSet<QString> expanded = {QStringLiteral("SemiExpanded"), QStringLiteral("Expanded"),
                                           QStringLiteral("ExtraExpanded"), QStringLiteral("UltraExpanded")};
    if (!stretch || stretch->isEmpty()) return 0;
    if (condensed.contains(*stretch)) return ct::kFontCondensedTrait;
    if (expanded.contains(*stretch)) return ct::kFontExpandedTrait;
    return 0;
}

// Script wins over the serif test, and a clear serif bit means sans serif. Flags 96 (64 + 32) give
// italic and sans serif, while 34 (32 + 2) gives no trait.
std::uint32_t VVPDFContent::fontSymbolitTraitsForFlags(std::uint32_t flags)
{
    std::uint32_t traits = 0;
    if (flags & 1) traits |= ct::kFontMonoSpaceTrait;
    if (flags & 64) traits |= ct::kFontItalicTrait;
    if (flags & 8) traits |= ct::kFontClassScripts;
    else if (!(flags & 2)) traits |= ct::kFontClassSansSerif;
    return traits;
}

// A name is looked up directly and a dictionary through its BaseEncoding. Without a usable entry
// the result is Mac Roman.
cf::StringEncoding VVPDFContent::encodingFromFontDictionary(const ns::DictionaryPtr &dictionary) const
{
    const KesObjectPtr encoding = dictionary ? dictionary->objectForKey(QStringLiteral("Encoding")) : nullptr;
    if (const auto name = kes_cast<ns::String>(encoding)) return encodingForName(name->text());
    if (const auto entries = kes_cast<ns::Dictionary>(encoding)) {
        // The differences themselves are not applied.
        if (entries->objectForKey(QStringLiteral("Differences")) && m_page) m_page->reportLimitedSupport(QStringLiteral("Text Encodings"));
        return encodingForName(nameEntry(entries, QStringLiteral("BaseEncoding")));
    }
    return cf::kStringEncodingMacRoman;
}

// No name gives Mac Roman silently, while an unknown name gives it with a report to the page. The
// Identity encodings have two-byte codes, which are read here as big-endian UTF-16.
cf::StringEncoding VVPDFContent::encodingForName(const std::optional<QString> &name) const
{
    static const QHash<QString, cf::StringEncoding> encodings = {
        {QStringLiteral("MacRomanEncoding"), cf::kStringEncodingMacRoman},
        {QStringLiteral("MacExpertEncoding"), cf::kStringEncodingMacRoman},
        {QStringLiteral("WinAnsiEncoding"), cf::kStringEncodingWindowsLatin1},
        {QStringLiteral("Identity-H"), cf::kStringEncodingUTF16BE},
        {QStringLiteral("Identity-V"), cf::kStringEncodingUTF16BE},
    };
    if (!name) return cf::kStringEncodingMacRoman;
    const auto found = encodings.constFind(*name);
    if (found != encodings.constEnd()) return *found;
    if (m_page) m_page->reportLimitedSupport(QStringLiteral("Text Encodings"));
    return cf::kStringEncodingMacRoman;
}

// Combines the font's encoding with its ToUnicode stream. A ToUnicode entry that is a name rather
// than a stream counts as absent and is not reported.
std::shared_ptr<const VVPDFUnicodeMap> VVPDFContent::unicodeMapFromFontDictionary(const ns::DictionaryPtr &dictionary) const
{
    const cf::StringEncoding encoding = encodingFromFontDictionary(dictionary);
    const auto CMap = dictionary ? kes_cast<VVPDFStream>(dictionary->objectForKey(QStringLiteral("ToUnicode"))) : nullptr;
    VVPDFUnicodeMapPtr map = VVPDFUnicodeMap::unicodeMapWithEncoding(encoding, CMap);
    // A stream was given but produced no map, so text can be decoded by the encoding alone.
    if (CMap && !map->map() && m_page) m_page->reportLimitedSupport(QStringLiteral("Text Encodings"));
    return map;
}
