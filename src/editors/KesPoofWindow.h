#pragma once
// The puff that marks an item dragged away and deleted: a frameless,
// input-transparent window shaped to the cloud at a screen point that plays an expanding,
// fading cloud for 0.25 s on the main run loop's clock (the layers' clock,
// so tests move a manual clock), then closes itself. One plays at a time;
// a new one replaces the one playing.

#include "platform/geometry/CGGeometry.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class KesPoofWindow : public QWidget {
public:
    static constexpr double duration = 0.25;

    // Centred on the point (Qt's global coordinates), the size of the item deleted.
    static KesPoofWindow *showAtPoint(cg::Point screenPoint, cg::Size size);
    // The puff playing now, if any.
    static KesPoofWindow *current();
    // Redraws the frame the clock is at now (the window does so on every tick).
    void showFrameNow();

    // 0 at the start, 1 at the end.
    double phase() const;
    // The puff's picture at a phase, at its size.
    static QImage pictureAtPhase(cg::Size size, double phase, double scale = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KesPoofWindow(cg::Size size);
    void tick();
    // Shaped to the cloud, so the window shows without a compositor.
    void updateShape();

    double m_start = 0;
    cg::Size m_size;
    std::shared_ptr<class KesRunLoopTimer> m_timer;
};
