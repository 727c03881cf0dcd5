/*
 * Builds an attribute field's caption as an attributed string, with the colour chosen by the
 * pointer and the font by the layout, before the truncation and the kerning are laid over the
 * whole text.
 */
#include "controls/text/KesInspectorAttributeLabelText.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"

ct::AttributedString KesAttributedLabelForLabel(const std::optional<QString> &label, bool mouseOver, bool isHorizontal, double kerning)
{
    // The label is dereferenced below, so it must hold a value; an empty string passes.
    KES_ASSERT_TEXT(label.has_value(), "label", "Invalid parameter not satisfying: %@", QStringLiteral("label"));
    const KesArtColorPtr &color = mouseOver ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::p_two();
    const ct::FontRef font = isHorizontal ? KesArtSheet::inspectorFont() : KesArtSheet::inspectorLabelFont();
    ct::AttributedString text(*label, font, color->rgba());
    ct::ParagraphStyle style;
    style.lineBreakMode = ct::LineBreakMode::TruncatingTail;
    text.addParagraphStyle(style);
    text.addKern(kerning);
    return text;
}
