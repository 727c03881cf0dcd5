/*
 * A slider that draws its own bar and knob and runs its own mouse tracking. mouseDown turns
 * pointer positions into values and hands them to propagateValue, which stores the value and then
 * tells either the value binding or the target, not both. Drawing reads the stored value back, so
 * bar and knob follow what the slider holds.
 */
#include "controls/transport/KesSlider.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "foundation/KesMath.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "platform/color/CGColorSpace.h"
#include "platform/core/NSScalars.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "platform/ui/NSWindow+WDMAdditions.h"

#include <cmath>

namespace {
void kesSliderFill(cg::Context &context, const KesArtColor &color, const cg::Rect &rect)
{
    context.setFillColor(cg::Color{nullptr, {color.red(), color.green(), color.blue()}, color.alpha()});
    context.fillRect(rect);
}
} // namespace

// Tab focus does not include clicks, which is why mouseDown makes the slider first responder
// itself.
KesSlider::KesSlider(QWidget *parent) : KesPlatformSlider(parent) { setFocusPolicy(Qt::TabFocus); }

KesSlider::~KesSlider() = default;

void KesSlider::setEnableTwoColorBar(bool on)
{
    m_enableTwoColorBar = on;
    setNeedsDisplay();
}

cg::Rect KesSlider::barRect() const
{
    const cg::Rect b = bounds();
    // Half a knob is kept free at each end of the bar. Rounding up can use up the whole height: 20
    // high with a track of 1 gives dy 10 and a bar of height 0, which the next step turns into 1
    // point starting at 9.
    const double dx = std::ceil(knobSize() / 2), dy = std::ceil((b.height() - trackHeight()) / 2);
    cg::Rect bar = b.insetBy(dx, dy);
    if (bar.height() == 0) bar = cg::Rect(bar.minX(), bar.minY() - 1, bar.width(), 1);
    return bar;
}

cg::Rect KesSlider::knobRect() const
{
    const double x = double(floatValue()) * trackRect().width() / maxValue();
    const double y = std::ceil((bounds().height() - knobSize()) / 2) - 1;
    return cg::Rect(x, y, knobSize(), knobSize());
}

double KesSlider::valueForMouseTrackPosition(cg::Point point) const
{
    const cg::Rect track = trackRect();
    const double t = (point.x - track.minX()) / track.width();
    // With limits 10 and 50, a point a quarter along the track gives 0.25 * 40 + 10 = 20. The
    // clamp holds the value at a limit when the pointer leaves the track.
    return KesClampTo(t * std::abs(maxValue() - minValue()) + minValue(), minValue(), maxValue());
}

void KesSlider::propagateValue(double value)
{
    setDoubleValue(value);
    if (!kes::kestor_hasBinding(*this, NSValueBinding)) return notifyTarget();
    // Reads the value back from the slider, so the bound object gets what was actually stored.
    kes::kestor_propagateValue(*this, ns::Number::numberWithDouble(doubleValue()), NSValueBinding);
}

void KesSlider::notifyTarget() { sendActionTo(action(), target()); }

void KesSlider::mouseDown(const KesPlatformEvent &event)
{
    // A disabled slider leaves the press to the platform, which ignores it:
    // nothing bound to it may change.
    if (!isEnabled()) return KesPlatformSlider::mouseDown(event);
    // Taken before the first change, so the comparison after tracking covers the press as well as
    // the drag.
    const double start = doubleValue();
    setHighlighted(true);
    m_isTracking = true;
    if (KesBindingDelegate *delegate = kes::kestor_delegateForBinding(*this, NSValueBinding)) delegate->controlDidBeginTracking(this);
    propagateValue(valueForMouseTrackPosition(KesEventMouseLocationInView(event, this)));
    setNeedsDisplay();

    KesEventTrackMouseDragging([this](const KesPlatformEvent &tracked) {
        double value = valueForMouseTrackPosition(KesEventMouseLocationInView(tracked, this));
        // With limits 0 and 100 and 5 tick marks, Shift snaps to multiples of 25. Requiring more
        // than one mark avoids dividing by zero. The initial press is not snapped.
        if (KesEventIsShiftPressed() && numberOfTickMarks() > 1)
            value = KesRoundToMultiple(value, (std::abs(maxValue()) + std::abs(minValue())) / (numberOfTickMarks() - 1));
        propagateValue(value);
        return true;
    });

    m_isTracking = false;
    if (KesBindingDelegate *delegate = kes::kestor_delegateForBinding(*this, NSValueBinding)) delegate->controlDidEndTracking(this);
    // The bound object hears the committed value after the end of the edit.
    if (!KesEqual(doubleValue(), start)) propagateValue(doubleValue());
    if (hasWindow()) KesWindowMakeFirstResponder(window(), this);
    setHighlighted(false);
    setNeedsDisplay();
}

void KesSlider::drawRect(cg::Context &context, const cg::Rect &)
{
    // Bar and knob fade as one.
    context.setAlpha(isEnabled() ? 1.0 : 0.5);
    // Without the layer, the bar would show through the half-transparent knob of a disabled
    // slider.
    context.beginTransparencyLayer();
    drawBarInside(context, barRect());
    drawKnobInRect(context, knobRect());
    context.endTransparencyLayer();
}

void KesSlider::drawBarInside(cg::Context &context, const cg::Rect &rect)
{
    // With limits 0 and 100, a value of 25 and a bar 80 wide, the accent part is 20 and the rest
    // 60. The two parts meet without overlapping.
    const double valueWidth = float((doubleValue() - std::max(0.0, minValue())) * rect.width() / (maxValue() - minValue()));
    if (!m_enableTwoColorBar) return kesSliderFill(context, *KesInspectorArtSheet::primaryColor(), rect);
    const cg::Rect value(rect.minX(), rect.minY(), valueWidth, rect.height());
    kesSliderFill(context, *KesInspectorArtSheet::accentColor(), value);
    kesSliderFill(context, *KesInspectorArtSheet::primaryColor(),
                  cg::Rect(value.maxX(), rect.minY(), rect.width() - valueWidth, rect.height()));
}

void KesSlider::drawKnobInRect(cg::Context &context, const cg::Rect &rect)
{
    KesArtContext art(context, isFlipped());
    // The highlight is on from press to release, as mouseDown sets it.
    KesInspectorArtSheetDrawings::drawSliderKnob(art, rect, isHighlighted());
}
