#include "canvas/KesCanvasRendererPainter.h"

#include <QtGui/QPainter>

KesCanvasRendererPainter::KesCanvasRendererPainter(std::shared_ptr<KesCanvasRenderer> renderer, std::function<void()> frameDidComplete)
    : m_renderer(std::move(renderer))
{
    m_renderer->setFrameObserver(std::move(frameDidComplete));
}

KesCanvasRendererPainter::~KesCanvasRendererPainter() { m_renderer->setFrameObserver(nullptr); }

void KesCanvasRendererPainter::paintScenes(QPainter &painter, const QRectF &bounds)
{
    const QImage frame = m_renderer->newestFrame();
    if (frame.isNull()) return;
    // The frame's device pixel ratio is the rendering scale: Qt draws it at 1/scale.
    painter.drawImage(bounds.topLeft(), frame);
}

QRect KesCanvasRendererPainter::areaToPaintForNewestFrame(const KesCanvasRenderer &renderer, const QRect &bounds)
{
    const std::optional<QRect> change = renderer.newestFrameChange();
    if (!change) return bounds;
    if (change->isEmpty()) return {};
    const QImage frame = renderer.newestFrame();
    const double ratio = frame.isNull() || !(frame.devicePixelRatio() > 0) ? 1 : frame.devicePixelRatio();
    const QRectF points(change->x() / ratio, change->y() / ratio, change->width() / ratio, change->height() / ratio);
    // A pixel more on each side: the frame's pixels need not fall on the view's.
    return points.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(bounds);
}
