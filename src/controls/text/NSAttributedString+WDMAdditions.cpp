/*
 * Builds and extends attributed strings from a set of optional attributes. The overloads with a
 * font and a colour wrap them in a KesStringAttributes without a paragraph style and call the
 * overload that takes the set, so the work is done in one place.
 */
#include "controls/text/NSAttributedString+WDMAdditions.h"

namespace kes {

ct::AttributedString attributedString(const QString &string, const KesStringAttributes &attributes)
{
    ct::AttributedString result(string, attributes.font, attributes.color);
    if (attributes.paragraphStyle) result.addParagraphStyle(*attributes.paragraphStyle);
    return result;
}

ct::AttributedString attributedString(const QString &string, const ct::FontRef &font, std::optional<cg::RGBA> color)
{
    return attributedString(string, KesStringAttributes{font, color, std::nullopt});
}

void appendString(ct::AttributedString &target, const QString &string, const KesStringAttributes &attributes)
{
    // The font and colour go with the appended piece alone; the text before it keeps its own.
    target.appendString(string, attributes.font, attributes.color);
    // One paragraph style holds for the whole string.
    if (attributes.paragraphStyle) target.addParagraphStyle(*attributes.paragraphStyle);
}

void appendString(ct::AttributedString &target, const QString &string, const ct::FontRef &font, std::optional<cg::RGBA> color)
{
    appendString(target, string, KesStringAttributes{font, color, std::nullopt});
}

void addAttribute(ct::AttributedString &target, const KesStringAttributes &attributes)
{
    // Each entry is tested by itself, so a missing one leaves what the string already has: a set
    // with only a colour keeps the fonts as they are.
    if (attributes.font) target.addFont(attributes.font);
    if (attributes.color) target.addColor(*attributes.color);
    if (attributes.paragraphStyle) target.addParagraphStyle(*attributes.paragraphStyle);
}

} // namespace kes
