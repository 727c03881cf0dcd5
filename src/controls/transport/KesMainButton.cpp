#include "controls/transport/KesMainButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetEditor.h"

void KesMainButton::setMainColor(const KesArtColorPtr &color)
{
    m_mainColor = color;
    setNeedsDisplay();
}

void KesMainButton::setTextColor(const KesArtColorPtr &color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void KesMainButton::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesArtSheetEditor::drawMainButton(art, artworkFrame(), m_textColor, m_mainColor, isHighlighted(), title());
}
