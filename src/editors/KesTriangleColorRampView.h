#pragma once
// A colour ramp that completes the colour square: a triangle whose corners
// are the pure hue (a, at the top for hue 0), white (b) and black (c),
// setting saturation and brightness (KesHueRampGeometry). It turns
// clockwise with the hue about its frame centre, so inside a hue ring its
// hue corner points at the ring's knob. A widget cannot turn, so the view
// paints itself turned and maps pointer locations and its hit test back
// through the inverse turn; its widget stays axis-aligned (the turned
// triangle and its knob always fit in it). A press outside both the
// triangle and its knob goes on to the widget behind.
//
// It reports through target-action on every pointer change; Shift snaps to
// quarters; a drag that ends off its starting values reports once more
// after tracking ends. Setters store unclamped. The geometry is made once,
// from the size at creation.

#include "editors/core/KesHueRampGeometry.h"

#include "platform/geometry/CGPath.h"
#include "platform/ui/KesPlatformControl.h"

class KesTriangleColorRampView : public KesPlatformControl {
public:
    KesTriangleColorRampView(cg::Size size, QWidget *parent = nullptr);
    ~KesTriangleColorRampView() override;

    double hue() const { return m_hue; }
    void setHue(double hue);
    double saturation() const { return m_saturation; }
    void setSaturation(double saturation);
    double brightness() const { return m_brightness; }
    void setBrightness(double brightness);
    bool isTracking() const { return m_isTracking; }

    KesTriangle triangle() const { return m_triangle; }
    const cg::PathRef &triangleBorder() const { return m_triangleBorder; }
    double triangleRadius() const { return KesHueRampGeometry::triangleRadius(m_size); }
    cg::Rect knobRectForSaturation(double saturation, double brightness) const;

    // The unturned triangle's point for a point of the view, and back.
    cg::Point unturnedPoint(cg::Point point) const;
    cg::Point turnedPoint(cg::Point unturned) const;
    // The view when the point (in the superview's coordinates) is on the
    // triangle or its knob; otherwise none.
    KesTriangleColorRampView *hitTest(cg::Point pointInSuperview);

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void updateColorForMouseLocation(cg::Point point);
    void notifyTarget() { sendActionTo(action(), target()); }

    cg::Size m_size;
    KesTriangle m_triangle;
    cg::PathRef m_triangleBorder;
    double m_hue = 0, m_saturation = 1, m_brightness = 1;
    bool m_isTracking = false;
};
