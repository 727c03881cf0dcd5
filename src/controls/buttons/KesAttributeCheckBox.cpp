/*
 * Draws a check box's title as a left-aligned string that is styled anew at every draw. The state
 * picks which title is used, the hover flag picks its colour, and both titles go through the same
 * styling step, so a change of font or kerning there reaches both.
 */
#include "controls/buttons/KesAttributeCheckBox.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"

KesAttributeCheckBox::KesAttributeCheckBox(QWidget *parent) : KesCheckBoxButton(parent) {}

KesAttributeCheckBox::~KesAttributeCheckBox() = default;

ct::AttributedString KesAttributeCheckBox::styled(const QString &text) const
{
    const KesArtColorPtr &color = mouseOver() ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::p_two();
    ct::AttributedString string(text, KesArtSheet::inspectorLabelFont(), color->rgba());
    ct::ParagraphStyle left;
    left.alignment = ct::TextAlignment::Left;
    string.addParagraphStyle(left);
    string.addKern(m_kerning);
    return string;
}

ct::AttributedString KesAttributeCheckBox::attributedTitle() const
{
    // The test is for a null string, so an empty but non-null title passes and draws nothing.
    KES_ASSERT_TEXT(!title().isNull(), "self.title != nil", "Self.label must not be nil");
    return styled(title());
}

ct::AttributedString KesAttributeCheckBox::attributedAlternateTitle() const
{
    KES_ASSERT_TEXT(!alternateTitle().isNull(), "self.alternateTitle != nil", "Self.label must not be nil");
    return styled(alternateTitle());
}

ct::AttributedString KesAttributeCheckBox::attributedStringToDraw() const
{
    return state() == 0 ? attributedTitle() : attributedAlternateTitle();
}

void KesAttributeCheckBox::updateTrackingAreas()
{
    if (isEnabled()) KesCheckBoxButton::updateTrackingAreas();
}

void KesAttributeCheckBox::drawRect(cg::Context &context, const cg::Rect &)
{
    // The saved state keeps the half alpha of a disabled box from reaching whatever is drawn next
    // in this context.
    context.saveGState();
    context.setAlpha(isEnabled() ? 1.0 : 0.5);
    ct::AttributedStringDrawInRect(context, attributedStringToDraw(), labelFrame(), isFlipped());
    context.restoreGState();
}
