/*
 * Lets the user choose a hue by pointing at a ring and reports it to the target. Hit testing, the
 * hue of a point, the knob's place and the drawn band all come from KesHueRampGeometry, so what is
 * shown and what takes presses stay in step. Left presses off the band are passed on before the
 * base control sees them.
 */
#include "editors/KesCircularColorRampView.h"

#include "editors/KesPressForwarding.h"
#include "editors/KesRampInnerShadow.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheetAdditions.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "values/KesColor.h"

#include <QtGui/QMouseEvent>

#include <algorithm>

KesCircularColorRampView::KesCircularColorRampView(QWidget *parent) : KesPlatformControl(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(false);
}

KesCircularColorRampView::~KesCircularColorRampView() = default;

void KesCircularColorRampView::setHue(double hue)
{
    m_hue = hue;
    setNeedsDisplay();
}

KesCircularColorRampView *KesCircularColorRampView::hitTest(cg::Point pointInSuperview)
{
    const cg::Rect f = frame();
    // The ring test works in the view's own coordinates, so the frame's origin is taken off first.
    return KesHueRampGeometry::ringContainsPoint(bounds().size, cg::Point(pointInSuperview.x - f.minX(), pointInSuperview.y - f.minY())) ? this : nullptr;
}

const KesArtImagePtr &KesCircularColorRampView::rampImage()
{
    if (!m_rampImage) {
        // Measured in device pixels along the longer side: 100 points at a ratio of 2 make a
        // picture 200 across. A ratio below 1 counts as 1.
        const double diameter = std::max(bounds().width(), bounds().height()) * std::max(1.0, devicePixelRatioF());
        m_rampImage = KesArtSheetAdditions::angularHueGradientImageWithDiameter(diameter, KesColor::CGColorSpace());
    }
    return m_rampImage;
}

void KesCircularColorRampView::resizeEvent(QResizeEvent *event)
{
    // The picture's diameter follows the bounds, so the old one no longer fits; the next
    // rampImage() call makes another.
    m_rampImage.reset();
    KesPlatformControl::resizeEvent(event);
}

void KesCircularColorRampView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const cg::Point point = pointFromQtPoint(event->position());
        if (!KesHueRampGeometry::ringContainsPoint(bounds().size, point)) {
            KesForwardPressToWidgetBehind(*this, *event);
            // Accepted so that Qt does not offer the same press to the parent as well.
            return event->accept();
        }
    }
    KesPlatformControl::mousePressEvent(event);
}

void KesCircularColorRampView::updateColorForMouseLocation(cg::Point point)
{
    setHue(KesHueRampGeometry::hueForPoint(bounds().size, point, KesEventIsShiftPressed()));
    notifyTarget();
}

void KesCircularColorRampView::mouseDown(const KesPlatformEvent &event)
{
    const double startHue = m_hue;
    cg::Point last = KesEventMouseLocationInView(event, this);
    m_isTracking = true;
    // Tested against the knob's place before the hue changes; after the update the knob would have
    // moved towards the pointer and the test would mean little.
    setHighlighted(knobRectForHue(m_hue).contains(last));
    setFocus(Qt::MouseFocusReason);
    updateColorForMouseLocation(last);
    KesEventTrackMouseDragging([&](const KesPlatformEvent &tracked) {
        // A change of modifier keys keeps the last pointer location, and the update below then
        // applies or drops the Shift snap without a pointer move.
        if (tracked.type != KesPlatformEventType_FlagsChanged) last = KesEventMouseLocationInView(tracked, this);
        updateColorForMouseLocation(last);
        return true;
    });
    m_isTracking = false;
    setHighlighted(false);
    // The hue is already current, so only the action is sent again, now with isTracking() false.
    if (m_hue != startHue) notifyTarget();
}

void KesCircularColorRampView::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect b = bounds();
    cg::MutablePath band;
    band.addEllipseInRect(b.insetBy(KesHueRampGeometry::ringOuterInset, KesHueRampGeometry::ringOuterInset));
    band.addEllipseInRect(b.insetBy(KesHueRampGeometry::ringInnerInset, KesHueRampGeometry::ringInnerInset));
    const cg::PathRef ring = std::move(band).copy();

    // The layer's black background.
    context.setRGBFillColor(0, 0, 0, 1);
    context.fillRect(b);
    context.saveGState();
    context.beginTransparencyLayer();
    context.saveGState();
    context.beginPath();
    context.addPath(*ring);
    // Even-odd leaves out points inside both ellipses, so the clip is the band between them and
    // not the whole disc.
    context.clip(cg::FillRule::EvenOdd);
    KesArtContext wheel(context, isFlipped());
    rampImage()->drawInRect(wheel, b);
    // Drops the ring clip before the knob is drawn, or any part of it beyond the band would be cut
    // off.
    context.restoreGState();
    KesDrawRampInnerShadow(context, *ring, true);
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawColorKnob(art, knobRectForHue(m_hue), KesArtColor::colorWithHSBA(m_hue, 1, 1, 1), isHighlighted());
    context.endTransparencyLayer();
    context.restoreGState();
}
