/*
 * Paints a one-point separator in a colour held behind a mutex. Setting the colour asks for a
 * repaint, and the paint works on its own copy of the colour pointer, so the lock is not held
 * while drawing.
 */
#include "controls/text/KesHorizontalLine.h"

#include "artwork/KesArtContext.h"

#include <cmath>

KesHorizontalLine::KesHorizontalLine(QWidget *parent) : KesPlatformView(parent) {}

KesHorizontalLine::~KesHorizontalLine() = default;

void KesHorizontalLine::awakeFromNib()
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setNeedsDisplay();
}

KesArtColorPtr KesHorizontalLine::lineColor() const
{
    const std::lock_guard guard(m_colorLock);
    return m_lineColor;
}

void KesHorizontalLine::setLineColor(KesArtColorPtr color)
{
    {
        // The inner block releases the lock before the repaint request, since lineColor() takes
        // the same non-recursive mutex.
        const std::lock_guard guard(m_colorLock);
        m_lineColor = std::move(color);
    }
    setNeedsDisplay();
}

cg::Rect KesHorizontalLine::lineRect() const
{
    const cg::Rect b = bounds();
    // Rounding up keeps the line on a whole row: with bounds from 0, a height of 5 has its middle
    // at 2.5 and gives row 3.
    return cg::Rect(0, std::ceil(b.midY()), b.width(), 1);
}

void KesHorizontalLine::drawRect(cg::Context &context, const cg::Rect &)
{
    const KesArtColorPtr color = lineColor();
    if (!color) return;
    KesArtContext art(context, isFlipped());
    art.setFill(color);
    art.fillRect(lineRect());
}
