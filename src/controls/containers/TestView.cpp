/*
 * Fills its bounds with opaque green, but draws nothing until awakeFromNib() has set the flag and
 * requested a redraw.
 */
#include "controls/containers/TestView.h"

#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGContext.h"

void TestView::awakeFromNib()
{
    m_green = true;
    setNeedsDisplay();
}

void TestView::drawRect(cg::Context &context, const cg::Rect &)
{
    if (!m_green) return;
    context.setFillColor(cg::Color{nullptr, {0, 1, 0}, 1});
    context.fillRect(bounds());
}
