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
