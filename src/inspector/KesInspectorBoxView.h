#pragma once
// The root view of an inspector box: layer-backed from creation, not
// flipped, without vibrancy. Its y and height are set one at a time, and a
// value within 1e-4 of the current one leaves the frame alone.

#include "platform/ui/KesPlatformView.h"

class KesInspectorBoxView : public KesPlatformView {
public:
    explicit KesInspectorBoxView(QWidget *parent = nullptr);
    bool isFlipped() const override { return false; }
    bool allowsVibrancy() const { return false; }
    // The stacking refuses a box view that is not layer-backed.
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool wantsLayer) { m_wantsLayer = wantsLayer; }

    double y() const { return frame().origin.y; }
    double height() const { return frame().size.height; }
    void setY(double y);
    void setHeight(double height);

private:
    bool m_wantsLayer = true;
};
