/*
 * Draws a centred string over the view's full bounds, building the styled text afresh on each
 * draw, so a setter need only store its value and ask for a redraw.
 */
#include "editors/KesEditorLabel.h"

#include "artwork/KesArtSheetAdditions.h"
#include "platform/text/CTAttributedString.h"

// Mouse events pass to whatever lies beneath, so the label never blocks a click.
KesEditorLabel::KesEditorLabel(QWidget *parent) : KesPlatformView(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

KesEditorLabel::~KesEditorLabel() = default;

void KesEditorLabel::setStringValue(const QString &text)
{
    // An unchanged text costs no redraw.
    if (text == m_text) return;
    m_text = text;
    setNeedsDisplay();
}

void KesEditorLabel::setTextColor(cg::RGBA color)
{
    m_color = color;
    setNeedsDisplay();
}

void KesEditorLabel::drawRect(cg::Context &context, const cg::Rect &)
{
    if (m_text.isEmpty()) return;
    ct::AttributedString text(m_text, KesArtSheetAdditions::inspectorFontSmaller(), m_color);
    ct::ParagraphStyle paragraph;
    paragraph.alignment = ct::TextAlignment::Center;
    text.addParagraphStyle(paragraph);
    ct::AttributedStringDrawInRect(context, text, bounds(), false);
}
