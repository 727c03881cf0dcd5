/*
 * Redraws the view's surfaces from a repeating main run-loop timer, but only when something is
 * marked as changed. setSurfaces and setCameraTransform store their value and raise
 * m_needsSurfaceRendering. At each tick drawRect fits the renderer to the drawable and, if the
 * flag is up, hands the surfaces to m_target. The flag falls once renderFrame succeeds, and the
 * target's frame observer raises it again when that frame is lost later.
 */
#include "Orvo/Device/OrvoMTKView.h"

#include "Orvo/Device/OrvoDevice.h"
#include "platform/core/KesAssert.h"

#include <cmath>

OrvoMTKViewPtr OrvoMTKView::view()
{
    const mtl::DevicePtr device = OrvoDevice::device();
    if (!device) return nullptr;
    // The timer starts only after make_shared has returned: inside the constructor no shared_ptr
    // owns the view yet, so weak_from_this would be empty and the first tick would stop the timer.
    OrvoMTKViewPtr view = std::make_shared<OrvoMTKView>(Key{}, OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(100, 100)));
    view->startDrawing();
    return view;
}

OrvoMTKView::OrvoMTKView(Key, OrvoRendererPtr renderer) : m_target(std::move(renderer))
{
    m_target.setFrameObserver([this](bool completed) {
        // A frame lost on the GPU is drawn again at the next tick.
        if (!completed) m_needsSurfaceRendering = true;
        else if (m_frameObserver) m_frameObserver();
    });
}

OrvoMTKView::~OrvoMTKView()
{
    if (m_frameTimer) m_frameTimer->invalidate();
}

void OrvoMTKView::startDrawing()
{
    // A strong reference here would form a cycle, view to timer to block to view, and the
    // destructor would never run.
    const std::weak_ptr<OrvoMTKView> weak = weak_from_this();
    m_frameTimer = KesRunLoopTimer::timer(1 / kPreferredFramesPerSecond, true, [weak](KesRunLoopTimer &timer) {
        if (const OrvoMTKViewPtr view = weak.lock()) view->drawRect();
        else timer.invalidate();
    });
    KesRunLoop::main().addTimer(m_frameTimer, KesRunLoopCommonModes);
}

void OrvoMTKView::setSurfaces(OrvoSurfaceArray surfaces)
{
    m_surfaces = std::move(surfaces);
    setNeedsSurfaceRendering();
}

void OrvoMTKView::setCameraTransform(const ca::Transform3D &transform)
{
    m_cameraTransform = transform;
    setNeedsSurfaceRendering();
}

void OrvoMTKView::setDrawableSize(double width, double height)
{
    m_drawableWidth = width;
    m_drawableHeight = height;
}

bool OrvoMTKView::shouldFillBackgroundForSurfaces(const OrvoSurfaceArray &surfaces)
{
    // No surface, several surfaces, or a single one whose fill is missing or transparent all give
    // true.
    return !(surfaces.size() == 1 && surfaces[0]->fill() && !surfaces[0]->fill()->isTransparent());
}

void OrvoMTKView::drawRect()
{
    KES_ASSERT_TEXT(m_surfaces.size() < 2, "self.surfaces == nil || self.surfaces.count < 2",
                    "Currently we assume there is at most one root surface being rendered");
    // Fractions are cut off, so 100.9 becomes 100. A side below one pixel becomes 0 and ends the
    // tick with the flag still up, so the change is drawn once the view has an area.
    const OrvoSize size{std::int32_t(std::trunc(m_drawableWidth)), std::int32_t(std::trunc(m_drawableHeight))};
    if (size.width == 0 || size.height == 0) return;
    if (!OrvoSizeEqual(size, renderer()->size())) renderer()->setSize(size);
    const ca::Transform3D camera = m_cameraTransform.concatenating(ca::Transform3D::makeScale(m_renderingScale, m_renderingScale, m_renderingScale));
    if (!m_needsSurfaceRendering) return;
    OrvoFrameSettings settings;
    settings.fillBackground = shouldFillBackgroundForSurfaces(m_surfaces);
    settings.backgroundColor = OrvoColor{0, 0, 0, 0};
    settings.drawBorders = false;
    settings.camera = OrvoMatrixFromCATransform3D(camera);
    settings.antialiasing = OrvoAntialiasingJitter;
    settings.minimumQuality = 1;
    // Video plays on freely.
    settings.videoQuality = 2;
    // A frame that could not be read back keeps the flag and is tried at the next tick.
    if (m_target.renderFrame(m_surfaces, settings, m_renderingScale)) m_needsSurfaceRendering = false;
}
