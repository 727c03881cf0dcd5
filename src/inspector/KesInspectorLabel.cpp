/*
 * Paints a caption straight into the view. setText stores the string and asks for a redraw, and
 * drawRect builds the styled text anew from the stored string, font and colour.
 */
#include "inspector/KesInspectorLabel.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/text/CTAttributedString.h"

KesInspectorLabel::KesInspectorLabel(const QString &text, QWidget *parent) : KesPlatformView(parent), m_text(text)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KesInspectorLabel::setText(const QString &text)
{
    m_text = text;
    setNeedsDisplay();
}

void KesInspectorLabel::awakeFromNib()
{
    cg::Rect frame = this->frame();
    // Relative to the current frame, so each call adds up: y 20 becomes 17, and a second call
    // would give 14.
    frame.origin.y -= 3;
    setFrame(frame);
}

void KesInspectorLabel::drawRect(cg::Context &context, const cg::Rect &)
{
    const ct::AttributedString text(m_text, KesArtSheet::inspectorLabelFont(), KesInspectorArtSheet::p_two()->rgba());
    ct::AttributedStringDrawInRect(context, text, bounds(), isFlipped());
}
