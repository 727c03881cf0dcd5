/*
 * Draws a slider for the opacity of a colour, taking its rectangles from the geometry shared with
 * the other colour sliders. Colour and alpha are kept apart: setColor replaces m_color, while the
 * alpha shown is the slider's own value, so the alpha inside m_color is not drawn and moving the
 * slider leaves m_color as it is.
 */
#include "editors/KesSliderAlpha.h"

#include "editors/core/KesColorSliderGeometry.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtPatternColor.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"
#include "values/KesColor.h"

// A maximum of 1 lets the slider's value serve as the alpha without scaling.
KesSliderAlpha::KesSliderAlpha(QWidget *parent) : KesSlider(parent), m_color{KesColor::CGColorSpace(), {0, 0, 0}, 0} { setMaxValue(1); }

KesSliderAlpha::~KesSliderAlpha() = default;

double KesSliderAlpha::trackHeight() const { return KesColorSliderGeometry::kTrackHeight; }
double KesSliderAlpha::knobSize() const { return KesColorSliderGeometry::kKnobSize; }

cg::Rect KesSliderAlpha::barRect() const { return KesColorSliderGeometry::barRect(bounds().size); }
cg::Rect KesSliderAlpha::trackRect() const { return KesColorSliderGeometry::trackRect(bounds().size); }
cg::Rect KesSliderAlpha::knobRect() const { return KesColorSliderGeometry::knobRect(bounds().size, floatValue(), maxValue()); }

void KesSliderAlpha::setColor(const cg::Color &color)
{
    m_color = color;
    setNeedsDisplay();
}

void KesSliderAlpha::drawBarInside(cg::Context &context, const cg::Rect &rect)
{
    const KesColorPtr colour = KesColor::colorWithNSColor(m_color);
    context.saveGState();
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawSliderChecker(art, rect, KesArtFillColor::patternWithImage(KesInspectorArtSheet::imageOfChecker()),
                                            KesArtColor::colorWithHSBA(colour->hue(), colour->saturation(), colour->brightness(), 1));
    context.restoreGState();
}

void KesSliderAlpha::drawKnobInRect(cg::Context &context, const cg::Rect &rect)
{
    const WDMRGB rgb = KesColor::colorWithNSColor(m_color)->rgb();
    KesArtContext art(context, isFlipped());
    // The knob joins the red, green and blue of m_color with the slider's value: pure red at 0.25
    // is filled with (1, 0, 0, 0.25).
    KesInspectorArtSheet::drawColorKnob(art, rect.integral(), KesArtColor::colorWithRGBA(rgb.red, rgb.green, rgb.blue, doubleValue()),
                                        isHighlighted());
}
