#pragma once
// The zoom-in and zoom-out buttons of the window's bottom bar, drawn by the
// artwork at its own size.

#include "platform/ui/KesPlatformButton.h"

class KesZoomButton : public KesPlatformButton {
public:
    explicit KesZoomButton(QWidget *parent = nullptr);
    ~KesZoomButton() override;

    bool zoomOut() const { return m_zoomOut; }
    void setZoomOut(bool zoomOut);
    // Replaces the area: the bounds, cursor update and key window.
    void updateTrackingAreas();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    void resetCursorRects() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_zoomOut = false;
};
