/*
 * Turns pointer and key input into a saturation and a brightness and paints them as a knob over a
 * picture of the current hue. Both kinds of input go through the clamping setters, which ask for
 * the redraw, and then send the action, so the target can read the new values from the control.
 * The hue is kept in the bitmap, while saturation and brightness are fractions mapped onto the
 * inset square.
 */
#include "editors/KesBrightnessSaturationRampControl.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/KesMath.h"
#include "platform/graphics/CGContext.h"
#include "platform/imageio/CGImage.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "values/KesColor.h"

#include <QtGui/QImage>
#include <QtGui/QKeyEvent>

namespace {

constexpr std::uint64_t kesShiftFlag = 0x20000;
constexpr std::uint64_t kesOptionFlag = 0x80000;

} // namespace

KesBrightnessSaturationRampControl::KesBrightnessSaturationRampControl(QWidget *parent) : KesPlatformControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_bitmap.bytes();
}

KesBrightnessSaturationRampControl::~KesBrightnessSaturationRampControl() = default;

cg::Rect KesBrightnessSaturationRampControl::innerBounds() const { return bounds().insetBy(kInset, kInset); }

void KesBrightnessSaturationRampControl::setHue(double hue)
{
    // Compared before the bitmap takes the new hue, because afterwards the old one is gone and no
    // change could be seen.
    const bool changes = !KesEqual(KesClampTo(hue, 0, 1), m_bitmap.hue());
    m_bitmap.setHue(hue);
    if (changes) setNeedsDisplay();
}

void KesBrightnessSaturationRampControl::setSaturation(double saturation)
{
    saturation = KesClampTo(saturation, 0, 1);
    if (KesEqual(saturation, m_saturation)) return;
    m_saturation = saturation;
    setNeedsDisplay();
}

void KesBrightnessSaturationRampControl::setBrightness(double brightness)
{
    brightness = KesClampTo(brightness, 0, 1);
    if (KesEqual(brightness, m_brightness)) return;
    m_brightness = brightness;
    setNeedsDisplay();
}

void KesBrightnessSaturationRampControl::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsDisplay();
}

double KesBrightnessSaturationRampControl::changeValue(std::uint64_t modifierFlags)
{
    // Option is tested first, so with both keys held the step is 0.001.
    if (modifierFlags & kesOptionFlag) return 0.001;
    if (modifierFlags & kesShiftFlag) return 0.1;
    return 0.01;
}

void KesBrightnessSaturationRampControl::notifyTarget() { sendActionTo(action(), target()); }

cg::Point KesBrightnessSaturationRampControl::mouseLocationInsideRamp(cg::Point point) const
{
    const cg::Rect inner = innerBounds();
    // A point outside the square is pulled to its nearest edge, so a drag that leaves the control
    // keeps giving edge values. In a control 200 points wide the square is 176 wide: x = 100 gives
    // 88, a saturation of 0.5, and x = 6 gives 0.
    return {KesClampTo(point.x - kInset, 0, inner.width()), KesClampTo(point.y - kInset, 0, inner.height())};
}

void KesBrightnessSaturationRampControl::updateColorForMouseLocation(cg::Point point, bool snaps)
{
    const cg::Rect inner = innerBounds();
    const cg::Point p = mouseLocationInsideRamp(point);
    // A square without height or width gives 0 instead of dividing by zero.
    double brightness = inner.height() > 0 ? p.y / inner.height() : 0;
    double saturation = inner.width() > 0 ? p.x / inner.width() : 0;
    if (snaps) {
        // For example, 0.3 becomes 0.25.
        brightness = KesRoundToMultiple(brightness, 0.25);
        saturation = KesRoundToMultiple(saturation, 0.25);
    }
    setBrightness(brightness);
    setSaturation(saturation);
    notifyTarget();
}

void KesBrightnessSaturationRampControl::mouseDown(const KesPlatformEvent &event)
{
    setFocus(Qt::MouseFocusReason);
    // Taken before the first update, since the press itself already moves the values.
    const double startSaturation = m_saturation, startBrightness = m_brightness;
    setSelected(true);
    m_isTracking = true;
    updateColorForMouseLocation(KesEventMouseLocationInView(event, this), KesEventIsShiftPressed());
    KesPlatformEvent last = event;
    KesEventTrackMouseDragging([&](const KesPlatformEvent &tracked) {
        last = tracked;
        updateColorForMouseLocation(KesEventMouseLocationInView(tracked, this), KesEventIsShiftPressed());
        return true;
    });
    // Cleared before the last report, so a target that asks isTracking() can tell the final values
    // from those sent during the drag.
    m_isTracking = false;
    setSelected(false);
    if (m_saturation == startSaturation && m_brightness == startBrightness) return;
    // Works from the last event's location but reads Shift afresh, so the final values can still
    // snap or unsnap here.
    updateColorForMouseLocation(KesEventMouseLocationInView(last, this), KesEventIsShiftPressed());
}

void KesBrightnessSaturationRampControl::keyPressEvent(QKeyEvent *event)
{
    std::uint64_t flags = 0;
    if (event->modifiers() & Qt::ShiftModifier) flags |= kesShiftFlag;
    if (event->modifiers() & Qt::AltModifier) flags |= kesOptionFlag;
    const double step = changeValue(flags);
    switch (event->key()) {
    case Qt::Key_Left: setSaturation(m_saturation - step); break;
    case Qt::Key_Right: setSaturation(m_saturation + step); break;
    case Qt::Key_Up: setBrightness(m_brightness + step); break;
    case Qt::Key_Down:
        setBrightness(m_brightness - step);
        setSaturation(m_saturation - step);
        break;
    // Returns before notifyTarget(), so a key the ramp does not use sends no action from here.
    default: return KesPlatformControl::keyPressEvent(event);
    }
    notifyTarget();
}

void KesBrightnessSaturationRampControl::focusInEvent(QFocusEvent *event)
{
    KesPlatformControl::focusInEvent(event);
    setNeedsDisplay();
}

void KesBrightnessSaturationRampControl::focusOutEvent(QFocusEvent *event)
{
    KesPlatformControl::focusOutEvent(event);
    setNeedsDisplay();
}

void KesBrightnessSaturationRampControl::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect inner = innerBounds();
    const QByteArray &bytes = m_bitmap.bytes();
    const QImage picture(reinterpret_cast<const uchar *>(bytes.constData()), KesBrightnessSaturationRampBitmap::kSide,
                         KesBrightnessSaturationRampBitmap::kSide, KesBrightnessSaturationRampBitmap::kBytesPerRow, QImage::Format_RGB888);
    // The QImage above only borrows the bitmap's bytes; copy() gives the drawn image pixels of its
    // own, which do not depend on that buffer.
    const auto image = std::make_shared<const cg::Image>(picture.copy(), KesColor::CGColorSpace());
    context.drawImage(inner, image);

    context.saveGState();
    context.setRGBStrokeColor(0.75, 0.75, 0.75, 0.5);
    // Half a point outwards at the top left: an edge at 12 moves to 11.5, so a one-point line
    // fills 11 to 12 instead of straddling two points.
    context.strokeRect(inner.offsetBy(-0.5, -0.5));
    context.restoreGState();

    // The offset leaves out kInset on purpose: the knob's rectangle is 24 points wide, so its
    // centre lies 12 further in, which is the inset itself. With a square 176 wide, saturation 1
    // gives 176, clamped to 175, and a centre at 187.
    const double x = KesRound(KesClampTo(m_saturation * inner.width(), 0, inner.width() - 1));
    const double y = KesRound(KesClampTo(m_brightness * inner.height() - 1, 0, inner.height() - 1));
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawColorKnob(art, cg::Rect(x, y, 24, 24), KesArtColor::colorWithHSBA(hue(), m_saturation, m_brightness, 1), m_selected);
}
