#pragma once
// The control that shows a shadow as a circle on a grid: its centre the
// offset, its radius the blur (editors/core/KesShadowCircleGeometry.h has the
// grid and the arithmetic). A press on the ring resizes it, a press in the
// middle moves the centre (the ring wins where both hold); the drag follows
// every move and every modifier change, so pressing or releasing Option
// switches between fractions and whole units at once; the last report of a
// drag comes after tracking has ended. The arrow keys move the centre (10
// with Shift, 0.1 with Option, else 1); Command with Up or Down changes the
// blur (never below 0) and with Left or Right only beeps. The cursor is the
// resize cursor turned toward the centre over the ring, a hand over the
// knob (closed while dragging), else the arrow. Every change goes out as
// the control's action; the receiver reads circle(). The circle is not
// clamped when set from outside; it is drawn and hit-tested clamped.

#include "platform/ui/KesCursor.h"
#include "platform/ui/KesPlatformControl.h"

#include "foundation/KesLine2D.h"

class KesShadowCircleControl : public KesPlatformControl {
public:
    static constexpr int kSide = 200;

    explicit KesShadowCircleControl(QWidget *parent = nullptr);
    ~KesShadowCircleControl() override;

    KesCircle2D circle() const { return m_circle; }
    void setCircle(KesCircle2D circle);

    bool isTracking() const { return m_isTracking; }
    bool isOverOutline() const { return m_isOverOutline; }
    bool isOverCenterKnob() const { return m_isOverCenterKnob; }
    bool isOutlineSelected() const { return m_isOutlineSelected; }
    // The cursor the control shows now.
    const KesCursorPtr &currentCursor() const { return m_cursor; }

    void updateTrackingAreas();
    void mouseDown(const KesPlatformEvent &event) override;

    // The keyboard's actions, with the modifiers held.
    void moveLeft(Qt::KeyboardModifiers modifiers);
    void moveRight(Qt::KeyboardModifiers modifiers);
    void moveUp(Qt::KeyboardModifiers modifiers);
    void moveDown(Qt::KeyboardModifiers modifiers);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void mouseMovedInArea(const KesPlatformEvent &event, int trackingTag) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateHoverFlags(cg::Point point);
    void updateCursor(cg::Point point);
    void applyDragLocation(cg::Point point, bool optionHeld);
    void moveCenterBy(double dx, double dy);
    void resizeRadiusBy(double delta);
    void notifyTarget();

    KesCircle2D m_circle{{0, 0}, 0};
    bool m_isTracking = false;
    bool m_isOverOutline = false;
    bool m_isOverCenterKnob = false;
    bool m_isOutlineSelected = false;
    bool m_dragMovesCenter = false;
    KesVector2D m_mouseDownOffsetToCenter{0, 0};
    KesCursorPtr m_cursor;
};
