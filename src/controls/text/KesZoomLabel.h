#pragma once
// The zoom badge of the prototype player window: the zoom as a percentage,
// lit at 100 %. It starts invisible; the player shows it while its window
// is resized, and a flash shows it for a second (a new flash restarts the
// second), on the run loop's clock.

#include "platform/runloop/KesRunLoop.h"
#include "platform/ui/KesPlatformView.h"

class KesZoomLabel : public KesPlatformView {
public:
    explicit KesZoomLabel(QWidget *parent = nullptr);
    ~KesZoomLabel() override;

    // 1 is 100 %.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // "125%" for 1.25: the percentage rounded to a whole number.
    QString title() const;
    // Within 0.001 of 100 %.
    bool isHighlighted() const;

    // The alpha to 1 or 0, animated or at once.
    void showAnimated(bool animated);
    void hideAnimated(bool animated);
    // Shows at once and hides, animated, 1 s after the last flash.
    void flashVisible();
    void scheduledFlashHide();
    bool hasScheduledFlashHide() const;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    void cancelScheduledFlashHide();

    double m_zoom = 1.0;
    KesRunLoopTimerPtr m_flashHide;
};
