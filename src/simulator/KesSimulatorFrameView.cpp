#include "simulator/KesSimulatorFrameView.h"

#include "platform/graphics/CGContext.h"

KesSimulatorFrameView::KesSimulatorFrameView(OrvoMTKViewPtr gpuView, QWidget *parent) : KesPlatformView(parent), m_gpuView(std::move(gpuView))
{
    setAutoresizingMask(autoresizingMaskForFlexibleSize());
    if (m_gpuView) m_gpuView->setFrameObserver([this] { setNeedsDisplay(); });
    updateDrawableSize();
}

KesSimulatorFrameView::~KesSimulatorFrameView()
{
    if (m_gpuView) m_gpuView->setFrameObserver(nullptr);
}

void KesSimulatorFrameView::updateDrawableSize()
{
    if (!m_gpuView) return;
    const double scale = backingScaleFactor() > 0 ? backingScaleFactor() : 1;
    m_gpuView->setRenderingScale(scale);
    m_gpuView->setDrawableSize(width() * scale, height() * scale);
}

void KesSimulatorFrameView::resizeEvent(QResizeEvent *event)
{
    KesPlatformView::resizeEvent(event);
    updateDrawableSize();
}

void KesSimulatorFrameView::drawRect(cg::Context &context, const cg::Rect &)
{
    const QImage frame = m_gpuView ? m_gpuView->newestFrame() : QImage();
    if (frame.isNull()) return;
    // An image's top row goes to its rectangle's largest y, which in this
    // flipped view is the bottom edge: flip back, so the frame's top shows on top.
    const cg::Rect b = bounds();
    context.saveGState();
    context.translateCTM(0, b.size.height);
    context.scaleCTM(1, -1);
    context.drawImage(b, std::make_shared<const cg::Image>(frame));
    context.restoreGState();
}
