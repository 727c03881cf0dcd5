#pragma once
// Shorthand for attributed strings: a text with a set of attributes, or
// with a font and a colour either of which may be missing (a missing one
// is left out, so the text takes the default).

#include "platform/text/CTAttributedString.h"

#include <optional>

// The attributes a shorthand sets; a missing entry is not set.
struct KesStringAttributes {
    ct::FontRef font;
    std::optional<cg::RGBA> color;
    std::optional<ct::ParagraphStyle> paragraphStyle;
};

namespace kes {

ct::AttributedString attributedString(const QString &string, const KesStringAttributes &attributes);
ct::AttributedString attributedString(const QString &string, const ct::FontRef &font, std::optional<cg::RGBA> color);

void appendString(ct::AttributedString &target, const QString &string, const KesStringAttributes &attributes);
void appendString(ct::AttributedString &target, const QString &string, const ct::FontRef &font, std::optional<cg::RGBA> color);
// Sets each given attribute over the whole string as it is now.
void addAttribute(ct::AttributedString &target, const KesStringAttributes &attributes);

} // namespace kes
