/*
 * Draws one corner from a single piece of artwork by flipping the context, and keeps the flags
 * that choose its look. The setters mark the layer for display, and drawInContext reads the flags
 * when it is painted.
 */
#include "controls/buttons/KesRoundedCornerLayer.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"

#include <bit>

KesRoundedCornerLayerRef KesRoundedCornerLayer::make()
{
    auto layer = std::make_shared<KesRoundedCornerLayer>();
    KES_ASSERT_TEXT(layer != nullptr, "layer != nil", "");
    layer->setFillColor(KesLayerColor(*KesInspectorArtSheet::p_two()));
    layer->setCornerRadius(1);
    layer->setCorner(KesRoundedCornerTopLeft);
    return layer;
}

void KesRoundedCornerLayer::setState(int state)
{
    // Callers set the state on every update, so an equal value must not cause a repaint.
    if (state == m_state) return;
    m_state = state;
    setNeedsDisplay();
}

void KesRoundedCornerLayer::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setOpacity(highlighted ? 0.8f : 1.0f);
    setNeedsDisplay();
}

void KesRoundedCornerLayer::setCorner(unsigned corner)
{
    // Zero passes the check as well; such a cell matches no mask bit and is drawn unmirrored.
    KES_ASSERT_TEXT(std::popcount(corner) <= 1, "KES_OPTIONS_COUNT(corner) <= 1", "Use only single corner values.");
    m_corner = corner;
    setNeedsDisplay();
}

void KesRoundedCornerLayer::setIsMultiple(bool isMultiple)
{
    if (isMultiple == m_isMultiple) return;
    m_isMultiple = isMultiple;
    setNeedsDisplay();
}

void KesRoundedCornerLayer::drawInContext(cg::Context &context)
{
    context.saveGState();
    KesArtContext art(context, false);
    const double w = frame().width(), h = frame().height();
    // The artwork's corner lies at the bottom left; the others are its mirror images.
    switch (m_corner) {
    // The translation applies to the artwork before the flip: in a cell 11 high, y 0 becomes -11
    // and then 11, so the bottom edge lands on top.
    case KesRoundedCornerTopLeft:
        context.scaleCTM(1, -1);
        context.translateCTM(0, -h);
        break;
    // Both axes flip: in a 19 by 11 cell the artwork's origin lands at (19, 11).
    case KesRoundedCornerTopRight:
        context.scaleCTM(-1, -1);
        context.translateCTM(-w, -h);
        break;
    case KesRoundedCornerBottomRight:
        context.scaleCTM(-1, 1);
        context.translateCTM(-w, 0);
        break;
    // Bottom-left needs no transform.
    default: break;
    }
    KesInspectorArtSheet::drawRoundedCorner(art, m_state == 1, m_isMultiple);
    context.restoreGState();
}
