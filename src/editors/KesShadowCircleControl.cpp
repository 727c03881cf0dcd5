/*
 * Edits a shadow circle: dragging the outline changes the radius, dragging the middle moves the
 * centre, and the arrow keys do either. Pointer events refresh the hover flags first and then the
 * cursor, which depends on them. A press runs a tracking loop inside mouseDown that applies each
 * position to m_circle. Drags and keys redraw and notify the target, while setCircle only redraws.
 * Hit tests and the arithmetic on the circle are left to the geometry class.
 */
#include "editors/KesShadowCircleControl.h"

#include "editors/core/KesShadowCircleGeometry.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "platform/ui/KesAlertSound.h"
#include "platform/ui/NSCursor+KestorAdditions.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtGui/QKeyEvent>

namespace {

// Tells this control's tracking area from others, both in events and on removal.
constexpr int kesShadowTrackingTag = 0x5343;
using G = KesShadowCircleGeometry;

KesPoint2D kesPoint(cg::Point p) { return {p.x, p.y}; }

} // namespace

KesShadowCircleControl::KesShadowCircleControl(QWidget *parent) : KesPlatformControl(parent), m_cursor(KesCursor::arrowCursor())
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    resize(kSide, kSide);
}

KesShadowCircleControl::~KesShadowCircleControl() { removeTrackingAreasWithTag(kesShadowTrackingTag); }

void KesShadowCircleControl::setCircle(KesCircle2D circle)
{
    // No action is sent, so a target may set the circle while handling an action without setting
    // off another.
    m_circle = circle;
    setNeedsDisplay();
}

void KesShadowCircleControl::notifyTarget() { sendActionTo(action(), target()); }

void KesShadowCircleControl::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesShadowTrackingTag);
    // Moves are tracked too, because the outline and the middle are only parts of the bounds and
    // crossing them raises no enter or exit.
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveInKeyWindow, kesShadowTrackingTag});
    sendMouseEnteredOrExitedByPointer(kesShadowTrackingTag);
}

void KesShadowCircleControl::resizeEvent(QResizeEvent *event)
{
    KesPlatformControl::resizeEvent(event);
    updateTrackingAreas();
}

void KesShadowCircleControl::updateHoverFlags(cg::Point point)
{
    // Where the outline and the middle overlap, the outline wins, so at most one flag is set.
    m_isOverOutline = G::isPointOnOutline(m_circle, kesPoint(point));
    m_isOverCenterKnob = !m_isOverOutline && G::isPointInMiddle(m_circle, kesPoint(point));
}

void KesShadowCircleControl::updateCursor(cg::Point point)
{
    KesCursorPtr cursor = KesCursor::arrowCursor();
    // The tracking terms keep the grabbed part's cursor when a drag has taken the pointer off both
    // parts.
    if (m_isOverOutline || (m_isTracking && m_isOutlineSelected)) {
        // Without an angle, the arrow chosen above stays.
        if (const auto angle = G::resizeCursorAngle(m_circle, kesPoint(point))) cursor = KesCursorAdditions::kestorCursorResizeWithAngle(*angle);
    } else if (m_isOverCenterKnob || (m_isTracking && m_dragMovesCenter)) {
        cursor = m_isTracking ? KesCursor::closedHandCursor() : KesCursor::openHandCursor();
    }
    // The angle is compared too, since a resize cursor turns as the pointer goes round the
    // outline. An equal cursor is not set again on every move.
    if (m_cursor && cursor && m_cursor->name() == cursor->name() && m_cursor->angle() == cursor->angle()) return;
    m_cursor = cursor;
    setCursor(m_cursor->qtCursor());
}

void KesShadowCircleControl::mouseEntered(const KesPlatformEvent &event, int trackingTag)
{
    if (trackingTag != kesShadowTrackingTag) return;
    const cg::Point point = KesEventMouseLocationInView(event, this);
    updateHoverFlags(point);
    updateCursor(point);
    setNeedsDisplay();
}

void KesShadowCircleControl::mouseExited(const KesPlatformEvent &event, int trackingTag)
{
    if (trackingTag != kesShadowTrackingTag) return;
    // Cleared before updateCursor, which would otherwise keep the hover cursor; during a drag the
    // tracking flags still hold the drag's cursor.
    m_isOverOutline = m_isOverCenterKnob = false;
    updateCursor(KesEventMouseLocationInView(event, this));
    setNeedsDisplay();
}

void KesShadowCircleControl::mouseMovedInArea(const KesPlatformEvent &event, int trackingTag) { mouseEntered(event, trackingTag); }

void KesShadowCircleControl::applyDragLocation(cg::Point point, bool option)
{
    // Neither flag is set when the press missed both the outline and the middle; such a drag
    // changes nothing and sends no action.
    if (m_dragMovesCenter) m_circle = G::circleMovingCenter(m_circle, kesPoint(point), m_mouseDownOffsetToCenter, option);
    else if (m_isOutlineSelected) m_circle = G::circleResizingRadius(m_circle, kesPoint(point), option);
    else return;
    setNeedsDisplay();
    notifyTarget();
}

void KesShadowCircleControl::mouseDown(const KesPlatformEvent &event)
{
    const cg::Point start = KesEventMouseLocationInView(event, this);
    const bool onOutline = G::isPointOnOutline(m_circle, kesPoint(start));
    const bool inMiddle = G::isPointInMiddle(m_circle, kesPoint(start));
    updateHoverFlags(start);
    // The grabbed part is decided once, at the press, and holds for the whole drag, while the
    // hover flags follow the pointer.
    m_isOutlineSelected = onOutline;
    m_dragMovesCenter = inMiddle && !onOutline;
    m_isTracking = true;
    updateCursor(start);
    setFocus(Qt::MouseFocusReason);
    // The offset from the knob to the press keeps the knob from jumping to the pointer: a press at
    // (52, 47) with the knob at (50, 50) stores (2, -3). The clamped circle is used because
    // drawRect places the knob by it.
    const KesPoint2D knob = G::convertPointToGrid(G::clampedCircle(m_circle).center);
    m_mouseDownOffsetToCenter = {start.x - knob.x, start.y - knob.y};
    setNeedsDisplay();

    // Each event's own modifiers decide the rounding, so pressing or releasing
    // Option re-applies the position at once; a modifier change keeps the
    // pointer where it was.
    cg::Point last = start;
    bool option = event.modifierFlags & KesPlatformModifierFlag_Option;
    KesEventTrackMouseDragging([&](const KesPlatformEvent &tracked) {
        if (tracked.type != KesPlatformEventType_FlagsChanged) last = KesEventMouseLocationInView(tracked, this);
        option = tracked.modifierFlags & KesPlatformModifierFlag_Option;
        updateHoverFlags(last);
        applyDragLocation(last, option);
        updateCursor(last);
        return true;
    });
    // The last report of the drag goes out with tracking off.
    m_isTracking = false;
    applyDragLocation(last, option);
    // Cleared only after the final report, since applyDragLocation returns without notifying once
    // both flags are false.
    m_isOutlineSelected = false;
    m_dragMovesCenter = false;
    // Tested again because the final report may have changed the circle under the pointer.
    updateHoverFlags(last);
    updateCursor(last);
    setNeedsDisplay();
}

void KesShadowCircleControl::moveCenterBy(double dx, double dy)
{
    m_circle = G::circleMovingCenterBy(m_circle, {dx, dy});
    setNeedsDisplay();
    notifyTarget();
}

void KesShadowCircleControl::resizeRadiusBy(double delta)
{
    m_circle = G::circleResizingRadiusBy(m_circle, delta);
    setNeedsDisplay();
    notifyTarget();
}

namespace {

double kesIncrement(Qt::KeyboardModifiers modifiers)
{
    return G::keyboardIncrement(modifiers & Qt::ShiftModifier, modifiers & Qt::AltModifier);
}

// On macOS, Qt reports the Command key as ControlModifier.
bool kesCommand(Qt::KeyboardModifiers modifiers) { return modifiers & Qt::ControlModifier; }

} // namespace

void KesShadowCircleControl::moveLeft(Qt::KeyboardModifiers modifiers)
{
    // With Command the vertical arrows change the radius; the horizontal ones have no such use, so
    // they beep and leave the circle as it is.
    if (kesCommand(modifiers)) return KesBeep();
    moveCenterBy(-kesIncrement(modifiers), 0);
}

void KesShadowCircleControl::moveRight(Qt::KeyboardModifiers modifiers)
{
    if (kesCommand(modifiers)) return KesBeep();
    moveCenterBy(kesIncrement(modifiers), 0);
}

void KesShadowCircleControl::moveUp(Qt::KeyboardModifiers modifiers)
{
    // With Command, up shrinks the radius and down grows it; without it, up lowers the centre's y
    // and down raises it.
    if (kesCommand(modifiers)) return resizeRadiusBy(-kesIncrement(modifiers));
    moveCenterBy(0, -kesIncrement(modifiers));
}

void KesShadowCircleControl::moveDown(Qt::KeyboardModifiers modifiers)
{
    if (kesCommand(modifiers)) return resizeRadiusBy(kesIncrement(modifiers));
    moveCenterBy(0, kesIncrement(modifiers));
}

void KesShadowCircleControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left: return moveLeft(event->modifiers());
    case Qt::Key_Right: return moveRight(event->modifiers());
    case Qt::Key_Up: return moveUp(event->modifiers());
    case Qt::Key_Down: return moveDown(event->modifiers());
    default: return KesPlatformControl::keyPressEvent(event);
    }
}

void KesShadowCircleControl::focusInEvent(QFocusEvent *event)
{
    KesPlatformControl::focusInEvent(event);
    setNeedsDisplay();
}

void KesShadowCircleControl::focusOutEvent(QFocusEvent *event)
{
    KesPlatformControl::focusOutEvent(event);
    setNeedsDisplay();
}

void KesShadowCircleControl::drawRect(cg::Context &context, const cg::Rect &)
{
    // The knob is placed by the clamped centre, while the radius passed below is that of m_circle
    // itself. Both are multiplied by gridScale to get from circle units to drawing units.
    const KesCircle2D clamped = G::clampedCircle(m_circle);
    KesArtContext art(context, isFlipped());
    KesArtSheet::drawShadowControl(art, cg::Size{G::gridScale * clamped.center.x, G::gridScale * clamped.center.y}, hasFocus(), m_isOverCenterKnob,
                                   m_isOverOutline, m_isOutlineSelected, G::gridScale * m_circle.radius);
}
