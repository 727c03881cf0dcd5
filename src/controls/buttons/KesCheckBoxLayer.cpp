/*
 * Draws the check box and redraws it when its state, press or scale is set. The state and press
 * setters skip equal values, so callers may repeat them freely.
 */
#include "controls/buttons/KesCheckBoxLayer.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/graphics/CGContext.h"

void KesCheckBoxLayer::setState(int state)
{
    if (state == m_state) return;
    m_state = state;
    setNeedsDisplay();
}

void KesCheckBoxLayer::setHighlight(bool highlight)
{
    if (highlight == m_highlight) return;
    m_highlight = highlight;
    const double scale = highlight ? 0.9 : 1.0;
    // The press changes only the transform, so the bounds that the drawing measures from stay the
    // same.
    ca::TransactionRun(true, [&] { setTransform(ca::Transform3D::makeScale(scale, scale, 1)); });
    setNeedsDisplay();
}

void KesCheckBoxLayer::setContentsScale(double scale)
{
    ca::Layer::setContentsScale(scale);
    setNeedsDisplay();
}

void KesCheckBoxLayer::drawInContext(cg::Context &context)
{
    context.saveGState();
    KesArtContext art(context, false);
    if (m_state != 0) {
        context.beginPath();
        // In a 30-point box, 9 points off each side leave a 12-point dot; filled first, it lies
        // under the tick or dash.
        context.addPath(*cg::Path::makeEllipseInRect(bounds().insetBy(9, 9)));
        context.setFillColor(KesLayerColor(*KesInspectorArtSheet::accentColor()));
        context.fillPath();
    }
    KesInspectorArtSheet::drawCheckbox(art, m_state == 1, m_state == -1);
    context.restoreGState();
}
