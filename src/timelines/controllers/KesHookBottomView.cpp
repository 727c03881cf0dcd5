/*
 * Paints the line from the current bounds at each draw, so it follows the bar's width and height.
 */
#include "timelines/controllers/KesHookBottomView.h"

#include "artwork/KesArtSheetEditor.h"
#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGContext.h"

void KesHookBottomView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::RGBA c = KesArtSheetEditor::rulerLineColor()->rgba();
    context.setFillColor(cg::Color{cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB), {c.r, c.g, c.b}, c.a});
    // Unflipped: the top edge is at the largest y.
    const cg::Rect b = bounds();
    // In a bar 30 high the line covers y 29 to 30.
    context.fillRect(cg::Rect(0, b.size.height - 1, b.size.width, 1));
}
