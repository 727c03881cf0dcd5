/*
 * Picks saturation and brightness by pointer on a triangle kept in fixed, unturned coordinates;
 * the hue affects its geometry only as a rotation. Drawing rotates the context, while hit tests
 * and drags rotate the pointer location back, so both have to use the same angle and centre. A
 * left press must pass the hit test first; a tracking loop then turns each location into a colour,
 * stores it and notifies the target.
 */
#include "editors/KesTriangleColorRampView.h"

#include "editors/KesPressForwarding.h"
#include "editors/KesRampInnerShadow.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/KesMath.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "rendering/KesGradientDrawing.h"
#include "values/WDMRGB.h"

#include <QtGui/QMouseEvent>

#include <cmath>

namespace {

cg::Color kesCornerColor(double hue, double saturation, double brightness)
{
    return WDMRGBCreateCGColor(WDMRGBFromHSB(WDMHSB{WDMRGBSpace_SRGB, hue, saturation, brightness}));
}

} // namespace

KesTriangleColorRampView::KesTriangleColorRampView(cg::Size size, QWidget *parent)
    : KesPlatformControl(parent), m_size(size), m_triangle(KesHueRampGeometry::triangleForSize(size))
{
    // The widget size is cut to whole pixels, so 100.7 becomes 100, while m_size and the triangle
    // keep the fraction.
    resize(int(size.width), int(size.height));
    setFocusPolicy(Qt::ClickFocus);
    cg::MutablePath border;
    border.moveTo({m_triangle.a.x, m_triangle.a.y});
    border.lineTo({m_triangle.b.x, m_triangle.b.y});
    border.lineTo({m_triangle.c.x, m_triangle.c.y});
    border.closeSubpath();
    m_triangleBorder = std::move(border).copy();
}

KesTriangleColorRampView::~KesTriangleColorRampView() = default;

// Stores and repaints without notifying the target, as do the other two setters, so a host can
// push values in without getting an action back.
void KesTriangleColorRampView::setHue(double hue)
{
    m_hue = hue;
    setNeedsDisplay();
}

void KesTriangleColorRampView::setSaturation(double saturation)
{
    m_saturation = saturation;
    setNeedsDisplay();
}

void KesTriangleColorRampView::setBrightness(double brightness)
{
    m_brightness = brightness;
    setNeedsDisplay();
}

cg::Rect KesTriangleColorRampView::knobRectForSaturation(double saturation, double brightness) const
{
    return KesHueRampGeometry::triangleKnobRect(m_triangle, saturation, brightness);
}

// For hue 0.25 the angle is 90 degrees, so a point 10 along positive x from the centre comes back
// as 10 along positive y.
cg::Point KesTriangleColorRampView::unturnedPoint(cg::Point point) const
{
    // The view turns by −360 × hue degrees (clockwise); the inverse turns back.
    const double angle = KesDegreesToRadians(360 * m_hue);
    const double cx = m_size.width / 2, cy = m_size.height / 2;
    const double dx = point.x - cx, dy = point.y - cy;
    return cg::Point(cx + dx * std::cos(angle) - dy * std::sin(angle), cy + dx * std::sin(angle) + dy * std::cos(angle));
}

cg::Point KesTriangleColorRampView::turnedPoint(cg::Point unturned) const
{
    const double angle = KesDegreesToRadians(-360 * m_hue);
    const double cx = m_size.width / 2, cy = m_size.height / 2;
    const double dx = unturned.x - cx, dy = unturned.y - cy;
    return cg::Point(cx + dx * std::cos(angle) - dy * std::sin(angle), cy + dx * std::sin(angle) + dy * std::cos(angle));
}

KesTriangleColorRampView *KesTriangleColorRampView::hitTest(cg::Point pointInSuperview)
{
    const cg::Rect f = frame();
    const cg::Point p = unturnedPoint(cg::Point(pointInSuperview.x - f.minX(), pointInSuperview.y - f.minY()));
    if (KesTriangleContainsPoint(m_triangle, {p.x, p.y})) return this;
    return knobRectForSaturation(m_saturation, m_brightness).contains(p) ? this : nullptr;
}

void KesTriangleColorRampView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const cg::Point point = pointFromQtPoint(event->position());
        const cg::Rect f = frame();
        // hitTest takes superview coordinates, so the frame's origin is added here and taken off
        // again there.
        if (!hitTest(cg::Point(point.x + f.minX(), point.y + f.minY()))) {
            KesForwardPressToWidgetBehind(*this, *event);
            // Accepting the event keeps Qt from also offering the press to the parent widget.
            return event->accept();
        }
    }
    KesPlatformControl::mousePressEvent(event);
}

void KesTriangleColorRampView::updateColorForMouseLocation(cg::Point point)
{
    const auto colour = KesHueRampGeometry::colorForPoint(m_triangle, unturnedPoint(point), KesEventIsShiftPressed());
    // Both components are stored before the target is told, so its action reads a matching pair.
    setBrightness(colour.brightness);
    setSaturation(colour.saturation);
    notifyTarget();
}

void KesTriangleColorRampView::mouseDown(const KesPlatformEvent &event)
{
    const double startSaturation = m_saturation, startBrightness = m_brightness;
    const cg::Point start = KesEventMouseLocationInView(event, this);
    m_isTracking = true;
    // Judged against the knob's old place, before the first update moves it, so only a press that
    // starts on the knob highlights it.
    setHighlighted(knobRectForSaturation(m_saturation, m_brightness).contains(unturnedPoint(start)));
    setFocus(Qt::MouseFocusReason);
    updateColorForMouseLocation(start);
    cg::Point last = start;
    KesEventTrackMouseDragging([&](const KesPlatformEvent &tracked) {
        // A modifier change keeps the last pointer location, so pressing or releasing Shift
        // recomputes the colour without a move.
        if (tracked.type != KesPlatformEventType_FlagsChanged) last = KesEventMouseLocationInView(tracked, this);
        updateColorForMouseLocation(last);
        return true;
    });
    m_isTracking = false;
    setHighlighted(false);
    // isTracking() is already false for this report, so the target can tell it from the running
    // ones. A drag that returns to exactly the starting pair gets none.
    if (m_saturation != startSaturation || m_brightness != startBrightness) updateColorForMouseLocation(last);
}

void KesTriangleColorRampView::drawRect(cg::Context &context, const cg::Rect &)
{
    context.saveGState();
    // Turned clockwise by the hue about the frame's centre.
    const double cx = m_size.width / 2, cy = m_size.height / 2;
    // Moves the centre to the origin, rotates and moves it back; everything below is then drawn in
    // unturned coordinates, the ones the border and the knob rectangle use.
    context.translateCTM(cx, cy);
    context.rotateCTM(KesDegreesToRadians(-360 * m_hue));
    context.translateCTM(-cx, -cy);

    // The outer layer composites gradient and inner shadow as one. The clip is undone before the
    // shadow, so it holds only for the gradient.
    context.beginTransparencyLayer();
    context.saveGState();
    context.beginPath();
    context.addPath(*m_triangleBorder);
    context.clip();
    context.beginTransparencyLayer();
    KesContextDrawTriangleGradientCPU(context, m_triangle, kesCornerColor(m_hue, 1, 1), kesCornerColor(m_hue, 0, 1), kesCornerColor(m_hue, 0, 0));
    context.endTransparencyLayer();
    context.restoreGState();
    KesDrawRampInnerShadow(context, *m_triangleBorder, false);
    context.endTransparencyLayer();

    context.setLineWidth(1);
    context.setRGBStrokeColor(1, 1, 1, 0.2);
    context.beginPath();
    context.addPath(*m_triangleBorder);
    context.strokePath();

    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawColorKnob(art, knobRectForSaturation(m_saturation, m_brightness),
                                        KesArtColor::colorWithHSBA(m_hue, m_saturation, m_brightness, 1), isHighlighted());
    context.restoreGState();
}
