/*
 * Plays a short cloud animation in a window of its own. showAtPoint closes a puff still playing,
 * creates the new one and starts a repeating timer whose ticks run until the phase reaches 1. The
 * phase comes from the clock, not from a count of ticks, so late ticks skip frames without
 * lengthening the animation. The mask and the painted frame both come from pictureAtPhase, so they
 * share one geometry.
 */
#include "editors/KesPoofWindow.h"

#include "foundation/KesMath.h"
#include "platform/layers/CAAnimation.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtGui/QBitmap>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

QPointer<KesPoofWindow> &kesCurrentPoof()
{
    static QPointer<KesPoofWindow> poof;
    return poof;
}

} // namespace

KesPoofWindow::KesPoofWindow(cg::Size size)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput), m_start(ca::CurrentMediaTime()), m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the window deletes it, so callers must not delete it or rely on the raw pointer
    // after the animation.
    setAttribute(Qt::WA_DeleteOnClose);
    // Room for the cloud at its widest.
    resize(int(std::ceil(size.width * 2)), int(std::ceil(size.height * 2)));
}

KesPoofWindow *KesPoofWindow::showAtPoint(cg::Point screenPoint, cg::Size size)
{
    if (KesPoofWindow *playing = kesCurrentPoof()) {
        // Closing deletes the window only later, so its timer is stopped first.
        if (playing->m_timer) playing->m_timer->invalidate();
        playing->close();
    }
    auto *poof = new KesPoofWindow(size);
    kesCurrentPoof() = poof;
    poof->move(int(std::lround(screenPoint.x - poof->width() / 2.0)), int(std::lround(screenPoint.y - poof->height() / 2.0)));
    QPointer<KesPoofWindow> weak = poof;
    // The weak pointer makes a tick that arrives after the window's deletion do nothing.
    poof->m_timer = KesRunLoopTimer::timer(1.0 / 60, true, [weak](KesRunLoopTimer &) {
        if (weak) weak->tick();
    });
    KesRunLoop::main().addTimer(poof->m_timer, KesRunLoopCommonModes);
    poof->updateShape();
    poof->show();
    return poof;
}

KesPoofWindow *KesPoofWindow::current() { return kesCurrentPoof(); }

// With 0.1 s gone, 0.1 / 0.25 gives 0.4; a late tick is held at 1.
double KesPoofWindow::phase() const { return KesClampTo((ca::CurrentMediaTime() - m_start) / duration, 0, 1); }

void KesPoofWindow::tick()
{
    if (phase() >= 1) {
        if (m_timer) m_timer->invalidate();
        m_timer.reset();
        if (kesCurrentPoof() == this) kesCurrentPoof() = nullptr;
        close();
        return;
    }
    updateShape();
    update();
}

void KesPoofWindow::showFrameNow()
{
    updateShape();
    update();
}

void KesPoofWindow::updateShape()
{
    const QImage picture = pictureAtPhase(m_size, phase());
    setMask(QBitmap::fromImage(picture.createAlphaMask()));
}

QImage KesPoofWindow::pictureAtPhase(cg::Size size, double phase, double scale)
{
    // The canvas is twice the item each way: 32 by 32 at scale 2 gives 128 by 128 pixels, still
    // painted in 64 by 64 logical units.
    const QSize pixels(int(std::ceil(size.width * 2 * scale)), int(std::ceil(size.height * 2 * scale)));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double p = KesClampTo(phase, 0, 1);
    const QPointF centre(size.width, size.height);
    // The balls fly out from the centre, grow and fade.
    const double reach = std::min(size.width, size.height) * (0.15 + 0.55 * p);
    // For a 32 by 32 item at phase 0.5, reach is 13.6, radius 11.2 and alpha 0.75.
    const double radius = std::min(size.width, size.height) * (0.25 + 0.2 * p);
    const double alpha = 1 - p * p;
    painter.setPen(QPen(QColor::fromRgbF(0.35, 0.35, 0.35, alpha), 1));
    painter.setBrush(QColor::fromRgbF(0.97, 0.97, 0.97, alpha * 0.95));
    for (int i = 0; i < 6; ++i) {
        const double angle = KesDegreesToRadians(90 + 60.0 * i);
        // Qt's y grows downwards, so the sine is negated and the first ball, at 90 degrees, sits
        // above the centre.
        const QPointF at = centre + QPointF(reach * std::cos(angle), -reach * std::sin(angle));
        painter.drawEllipse(at, radius, radius);
    }
    painter.drawEllipse(centre, radius * 1.2, radius * 1.2);
    return picture;
}

void KesPoofWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), pictureAtPhase(m_size, phase(), devicePixelRatioF()));
}
