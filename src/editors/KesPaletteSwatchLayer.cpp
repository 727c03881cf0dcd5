/*
 * Keeps the inputs of one palette swatch and redraws from them: a setter stores its value and
 * requests display, and drawInContext later converts the stored colour to the artwork's colour
 * type and draws the swatch in the current bounds.
 */
#include "editors/KesPaletteSwatchLayer.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"
#include "values/KesColor.h"

void KesPaletteSwatchLayer::setColor(const cg::Color &color)
{
    m_color = color;
    setNeedsDisplay();
}

void KesPaletteSwatchLayer::setIsGrey(bool isGrey)
{
    m_isGrey = isGrey;
    setNeedsDisplay();
}

void KesPaletteSwatchLayer::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void KesPaletteSwatchLayer::setContentsScale(double scale)
{
    ca::Layer::setContentsScale(scale);
    setNeedsDisplay();
}

void KesPaletteSwatchLayer::drawInContext(cg::Context &context)
{
    const KesColorPtr colour = KesColor::colorWithNSColor(m_color);
    // The alpha is read from the colour itself below, beside the three components taken here.
    const WDMRGB rgb = colour->rgb();
    context.saveGState();
    KesArtContext art(context, false);
    KesInspectorArtSheet::drawPaletteSwatch(art, bounds(), KesArtColor::colorWithRGBA(rgb.red, rgb.green, rgb.blue, colour->alpha()), m_highlighted,
                                            m_isGrey);
    context.restoreGState();
}
