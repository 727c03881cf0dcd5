#include "controls/transport/KesLoopLayer.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "platform/graphics/CGContext.h"

void KesLoopLayer::setColor(const KesArtColorPtr &color)
{
    m_color = color;
    setNeedsDisplay();
}

void KesLoopLayer::drawInContext(cg::Context &context)
{
    context.saveGState();
    // The layer's drawing runs y down, and the view's layer host shows the
    // tree y up: the artwork's y-up drawing comes out upright.
    KesArtContext art(context, false);
    KesArtSheet::drawLoopButton(art, m_color);
    context.restoreGState();
}
