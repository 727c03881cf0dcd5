/*
 * Draws a titled button in two colours and measures the width its title needs. The colour setters
 * store and repaint on a real change; drawRect hands both colours, the pressed state and the title
 * to the editor artwork. intrinsicContentWidth just answers a width and leaves the button's size
 * alone.
 */
#include "controls/transport/KesMainButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtDrawingSteps.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesArtText.h"

#include <cmath>
#include <limits>

namespace {
// The window sets both colours at each change of the document: the same
// colour again (a new object of it, often) paints nothing.
bool kesMainButtonSameColor(const KesArtColorPtr &a, const KesArtColorPtr &b) { return a == b || (a && b && a->rgba() == b->rgba()); }
} // namespace

void KesMainButton::setMainColor(const KesArtColorPtr &color)
{
    if (kesMainButtonSameColor(color, m_mainColor)) return;
    m_mainColor = color;
    setNeedsDisplay();
}

void KesMainButton::setTextColor(const KesArtColorPtr &color)
{
    if (kesMainButtonSameColor(color, m_textColor)) return;
    m_textColor = color;
    setNeedsDisplay();
}

void KesMainButton::drawRect(cg::Context &context, const cg::Rect &)
{
    KesArtContext art(context, isFlipped());
    KesArtSheetEditor::drawMainButton(art, artworkFrame(), m_textColor, m_mainColor, isHighlighted(), title());
}

double KesMainButton::intrinsicContentWidth() const
{
    // The font has to be the one the artwork draws the title in, or the width would not fit. No
    // colour is given, as the text is measured and not drawn.
    const ct::AttributedString text = KesArtAttributedText(title(), kes::art::namedFont("AvenirNext-DemiBold", ct::SystemFontSize()),
                                                           nullptr, ct::TextAlignment::Left);
    // A title 52.3 wide asks for 53 + 14 = 67 points.
    return std::ceil(ct::AttributedStringBoundingSize(text, std::numeric_limits<double>::infinity()).width) + 14;
}
