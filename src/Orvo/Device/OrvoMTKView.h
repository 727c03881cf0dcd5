#pragma once
// The GPU renderer's target in the player window: a frame source that draws
// continuously, 60 times a second on a run-loop timer (in every mode), and
// renders whenever its surface or camera changed. The player's widget gives
// it its drawable size and backing scale and paints its newest frame. The
// player composes one root surface per frame; the view's background is
// transparent, and left unfilled when that surface's own fill is opaque.
// Main thread only.

#include "Orvo/Device/OrvoRenderTarget.h"

class OrvoMTKView;
using OrvoMTKViewPtr = std::shared_ptr<OrvoMTKView>;

class OrvoMTKView final : public std::enable_shared_from_this<OrvoMTKView> {
public:
    static constexpr double kPreferredFramesPerSecond = 60;

    // A view on the process's device, drawing from now on; nullptr when there is no device.
    static OrvoMTKViewPtr view();
    ~OrvoMTKView();
    OrvoMTKView(const OrvoMTKView &) = delete;
    OrvoMTKView &operator=(const OrvoMTKView &) = delete;

    bool needsSurfaceRendering() const { return m_needsSurfaceRendering; }
    void setNeedsSurfaceRendering() { m_needsSurfaceRendering = true; }
    const OrvoSurfaceArray &surfaces() const { return m_surfaces; }
    void setSurfaces(OrvoSurfaceArray surfaces);
    const OrvoRendererPtr &renderer() const { return m_target.renderer(); }
    const ca::Transform3D &cameraTransform() const { return m_cameraTransform; }
    void setCameraTransform(const ca::Transform3D &transform);

    // Pixels of the drawable: the widget's size times its backing scale.
    double drawableWidth() const { return m_drawableWidth; }
    double drawableHeight() const { return m_drawableHeight; }
    void setDrawableSize(double width, double height);
    // The backing scale of the window the view is in.
    double renderingScale() const { return m_renderingScale; }
    void setRenderingScale(double scale) { m_renderingScale = scale; }

    // The per-frame callback of the timer.
    void drawRect();
    // Whether the frame of these surfaces fills the transparent background:
    // not when there is exactly one surface with an opaque fill paint.
    static bool shouldFillBackgroundForSurfaces(const OrvoSurfaceArray &surfaces);

    const QImage &newestFrame() const { return m_target.newestFrame(); }
    void setFrameObserver(std::function<void()> observer) { m_frameObserver = std::move(observer); }
    OrvoRenderTarget &renderTarget() { return m_target; }
    const KesRunLoopTimerPtr &frameTimer() const { return m_frameTimer; }

    struct Key {};
    OrvoMTKView(Key, OrvoRendererPtr renderer);

private:
    void startDrawing();

    bool m_needsSurfaceRendering = false;
    OrvoSurfaceArray m_surfaces;
    OrvoRenderTarget m_target;
    ca::Transform3D m_cameraTransform = ca::Transform3D::identity();
    // A new view's frame is 100 × 100 points.
    double m_drawableWidth = 100;
    double m_drawableHeight = 100;
    double m_renderingScale = 1;
    KesRunLoopTimerPtr m_frameTimer;
    std::function<void()> m_frameObserver;
};
