/*
 * Draws a hue slider and keeps the stored hue in step with the slider's value. A hue set by the
 * program enters at setHue and one set by the pointer at propagateValue, which calls setHue before
 * the base class goes on. The bar is painted from one strip image shared by these sliders, the
 * knob from the current value.
 */
#include "editors/KesSliderHue.h"

#include "editors/core/KesColorSliderGeometry.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtImage.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/KesMath.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSImage.h"
#include "platform/graphics/NSImage+Bitmaps.h"

namespace {

// The 256 × 1 strip of hues, made once.
const KesArtImagePtr &kesHueStrip()
{
    static const KesArtImagePtr strip = [] {
        const ns::ImagePtr hues = ns::ImageHueImageVertical(false);
        // The drawing block captures hues by copy, so it does not depend on the local variable
        // that ends with this initialiser.
        return KesArtImage::imageWithSize(hues->size(), false, [hues](KesArtContext &art, const cg::Rect &rect) {
            hues->drawInRect(art.cg(), rect, cg::Rect(), ns::CompositingOperation::SourceOver, 1);
            return true;
        });
    }();
    return strip;
}

} // namespace

KesSliderHue::KesSliderHue(QWidget *parent) : KesSlider(parent) { setMaxValue(1); }

KesSliderHue::~KesSliderHue() = default;

double KesSliderHue::trackHeight() const { return KesColorSliderGeometry::kTrackHeight; }
double KesSliderHue::knobSize() const { return KesColorSliderGeometry::kKnobSize; }

cg::Rect KesSliderHue::barRect() const { return KesColorSliderGeometry::barRect(bounds().size); }
cg::Rect KesSliderHue::trackRect() const { return KesColorSliderGeometry::trackRect(bounds().size); }
cg::Rect KesSliderHue::knobRect() const { return KesColorSliderGeometry::knobRect(bounds().size, floatValue(), maxValue()); }

void KesSliderHue::setHue(double hue)
{
    if (KesEqual(hue, m_hue)) return;
    // Stored before setDoubleValue, so a call that came back here with the same hue would end at
    // the test above.
    m_hue = hue;
    setDoubleValue(hue);
    setNeedsDisplay();
}

void KesSliderHue::propagateValue(double value)
{
    // A receiver that reads hue() when the change is reported then finds the new hue, not the one
    // before it.
    setHue(value);
    KesSlider::propagateValue(value);
}

void KesSliderHue::drawBarInside(cg::Context &context, const cg::Rect &rect)
{
    context.saveGState();
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawSliderHue(art, rect, kesHueStrip());
    context.restoreGState();
}

void KesSliderHue::drawKnobInRect(cg::Context &context, const cg::Rect &rect)
{
    KesArtContext art(context, isFlipped());
    // Only the hue varies: a value of 0.5 gives a fully saturated, opaque cyan.
    KesInspectorArtSheet::drawColorKnob(art, rect.integral(), KesArtColor::colorWithHSBA(doubleValue(), 1, 1, 1), isHighlighted());
}
