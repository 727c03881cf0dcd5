/*
 * Draws the title beside the box and keeps its look in step with the state, the pointer and the
 * enabled flag. drawRect asks attributedStringToDraw for the words and hands them to drawTitle,
 * which picks the font and colour itself. The box is a layer of the base class, so only the title
 * passes through drawRect.
 */
#include "controls/buttons/KesCheckBox.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesFormat.h"
#include "platform/graphics/CGContext.h"

#include <QtCore/QEvent>

KesCheckBox::KesCheckBox(QWidget *parent) : KesCheckBoxButton(parent) {}

KesCheckBox::~KesCheckBox() = default;

KesArtColorPtr KesCheckBox::tintColor() const { return m_tintColor ? m_tintColor : KesInspectorArtSheet::sectionTextColor(); }

void KesCheckBox::setTintColor(KesArtColorPtr color)
{
    m_tintColor = std::move(color);
    setNeedsDisplay();
}

KesArtColorPtr KesCheckBox::highlightTintColor() const
{
    return m_highlightTintColor ? m_highlightTintColor : KesInspectorArtSheet::accentColor();
}

void KesCheckBox::setHighlightTintColor(KesArtColorPtr color)
{
    m_highlightTintColor = std::move(color);
    setNeedsDisplay();
}

ct::AttributedString KesCheckBox::attributedTitle() const { return ct::AttributedString(title()); }

ct::AttributedString KesCheckBox::attributedAlternateTitle() const
{
    // An empty alternate title stays empty even when mixed, since attributedStringToDraw falls
    // back to the title only at length zero; otherwise "Multiple " would be drawn alone.
    if (alternateTitle().isEmpty() || state() != -1) return ct::AttributedString(alternateTitle());
    return ct::AttributedString(KesFormat("%@ %@", QStringLiteral("Multiple"), alternateTitle()));
}

ct::AttributedString KesCheckBox::attributedStringToDraw() const
{
    const ct::AttributedString alternate = attributedAlternateTitle();
    const ct::AttributedString &shown = alternate.length() > 0 ? alternate : attributedTitle();
    return state() == 0 ? attributedTitle() : shown;
}

cg::Rect KesCheckBox::drawTitle(cg::Context &context, const ct::AttributedString &title, const cg::Rect &frame)
{
    // Only the characters of the given title are kept; font and colour are set anew, so a hover
    // change needs just a redraw.
    ct::AttributedString styled(title.string(), KesArtSheet::inspectorSectionFont(), (mouseOver() ? highlightTintColor() : tintColor())->rgba());
    ct::ParagraphStyle left;
    left.alignment = ct::TextAlignment::Left;
    styled.addParagraphStyle(left);
    const cg::Rect rect(30, 4, frame.size.width, 20);
    ct::AttributedStringDrawInRect(context, styled, rect, isFlipped());
    return rect;
}

void KesCheckBox::drawRect(cg::Context &context, const cg::Rect &)
{
    context.saveGState();
    context.setAlpha(isEnabled() ? 1.0 : 0.5);
    drawTitle(context, attributedStringToDraw(), bounds());
    context.restoreGState();
}

void KesCheckBox::changeEvent(QEvent *event)
{
    KesCheckBoxButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && checkBoxLayer()) {
        // The alpha set in drawRect does not reach the layer, so the box is dimmed here.
        checkBoxLayer()->setOpacity(isEnabled() ? 1.0f : 0.5f);
        setNeedsDisplay();
    }
}
