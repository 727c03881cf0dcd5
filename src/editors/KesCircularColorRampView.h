#pragma once
// A hue ring: the band between 5 and 17 points in from the edge shows the
// hue wheel and takes presses; its hue runs clockwise from the top (the top
// giving 1.0), Shift snapping to 30°. Flipped (y down). A press in the hole
// or outside the ring goes on to the widget behind. It reports through
// target-action on every pointer change and once more after a drag that
// ends off its starting hue. The wheel's picture is made on demand and
// dropped on every layout pass.

#include "editors/core/KesHueRampGeometry.h"

#include "artwork/KesArtImage.h"
#include "platform/ui/KesPlatformControl.h"

class KesCircularColorRampView : public KesPlatformControl {
public:
    explicit KesCircularColorRampView(QWidget *parent = nullptr);
    ~KesCircularColorRampView() override;

    bool isFlipped() const override { return true; }

    double hue() const { return m_hue; }
    void setHue(double hue);
    double doubleValue() const { return m_hue; }
    void setDoubleValue(double value) { setHue(value); }
    bool isTracking() const { return m_isTracking; }

    cg::Point center() const { return KesHueRampGeometry::ringCenter(bounds().size); }
    cg::Rect knobRectForHue(double hue) const { return KesHueRampGeometry::ringKnobRect(bounds().size, hue); }
    // The view when the point (in the superview's coordinates) is on the band; otherwise none.
    KesCircularColorRampView *hitTest(cg::Point pointInSuperview);
    const KesArtImagePtr &rampImage();

    void mouseDown(const KesPlatformEvent &event) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateColorForMouseLocation(cg::Point point);
    void notifyTarget() { sendActionTo(action(), target()); }

    double m_hue = 0;
    bool m_isTracking = false;
    KesArtImagePtr m_rampImage;
};
