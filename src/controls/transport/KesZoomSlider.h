#pragma once
// The zoom slider of the window's bottom bar: a 1-point track in the
// artwork's symbol colour with a 2-point dot below its middle and the
// artwork's knob. The platform's own tracking sets the value and sends the
// action the window set up.

#include "platform/ui/KesPlatformSlider.h"

#include "platform/layers/CALayer.h"

class KesViewLayerHost;

class KesZoomSlider : public KesPlatformSlider {
public:
    explicit KesZoomSlider(QWidget *parent = nullptr);
    ~KesZoomSlider() override;

    void awakeFromNib();
    const ca::LayerRef &layer() const;
    // The dot below the middle of the track.
    const ca::ShapeLayerRef &centerDot() const { return m_dot; }

    cg::Rect trackRect() const;
    cg::Rect knobRect() const;
    double knobThickness() const override { return 21; }
    // Replaces the area: the bounds, cursor update and key window.
    void updateTrackingAreas();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resetCursorRects() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<KesViewLayerHost> m_host;
    ca::ShapeLayerRef m_dot;
};
