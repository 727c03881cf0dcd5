#pragma once
// The GPU renderer's target in the canvas, the transition toolbar's scene
// views and the transition editor. It renders only when something changed:
// first quickly (a cached surface at another zoom may be stretched) and, when
// that frame took such a shortcut, once more in best quality 1/30 s later.
// Each layer has its own renderer (made at 100 × 100 pixels and resized to
// its drawable) and its own composer. The frames go into the render target's
// texture and come back as pictures the canvas widget paints.
//
// The first scenes an empty canvas shows are drawn a few at a time when
// those in view hold more than a frame's budget of surfaces (opening a large
// document): each frame draws the next visible scenes anew and shows the
// ones drawn before from the surface cache, and the next such frame starts
// once the last one has completed, so the main loop handles events in
// between. isDrawingInSteps() says so meanwhile. Once every scene in view
// has been drawn, each frame draws them all, however many changed.
//
// A request for display (setNeedsDisplay) runs display() at a later turn of
// the main loop, once however often it was asked; the best-quality repeat is
// a one-shot timer in the default mode, cancelled by the next repeat that is
// asked for.
//
// Frames in flight are bounded (framesInFlight(), 2 unless set): while as
// many frames as that are still being rendered, display() keeps its flags
// and waits; the completion of a frame asks for display again, and the frame
// then drawn shows the newest surfaces. States set while the GPU was busy are
// skipped, never queued behind one another, so a drag's newest move waits for
// one frame at most. Main thread only.

#include "Orvo/Device/OrvoRenderTarget.h"
#include "Orvo/Surfaces/OrvoSurfaceComposer.h"
#include "editor/KesCanvasRenderer.h"

class OrvoCALayer;
using OrvoCALayerPtr = std::shared_ptr<OrvoCALayer>;

class OrvoCALayer final : public KesCanvasRenderer, public std::enable_shared_from_this<OrvoCALayer> {
public:
    // A layer on the process's device; nullptr when there is none.
    static OrvoCALayerPtr layer();
    ~OrvoCALayer() override;
    OrvoCALayer(const OrvoCALayer &) = delete;
    OrvoCALayer &operator=(const OrvoCALayer &) = delete;

    bool drawSceneBorders() const { return m_drawSceneBorders; }
    void setDrawSceneBorders(bool draw) override { m_drawSceneBorders = draw; }
    bool shouldImmediatelyOptimizeSurfacesForReuseAfterRendering() const { return m_shouldImmediatelyOptimizeSurfacesForReuseAfterRendering; }
    bool didRenderCurrentSurfacesInBestQuality() const { return m_didRenderCurrentSurfacesInBestQuality; }
    bool needsSurfaceRendering() const { return m_needsSurfaceRendering; }
    bool needsRerenderingInBestQuality() const { return m_needsRerenderingInBestQuality; }
    double renderingScale() const { return m_renderingScale; }
    void setRenderingScale(double scale) override;
    const OrvoRendererPtr &renderer() const { return m_target.renderer(); }
    OrvoSurfaceComposer &orvoSurfaceComposer() { return m_composer; }
    const OrvoSurfaceArray &surfaces() const { return m_surfaces; }
    void setSurfaces(OrvoSurfaceArray surfaces);
    const ca::Transform3D &cameraTransform() const { return m_cameraTransform; }
    void setCameraTransform(const ca::Transform3D &transform) override;

    const cg::Rect &bounds() const { return m_bounds; }
    void setBounds(const cg::Rect &bounds) override;
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) override;
    OrvoSize drawableSize() const { return m_drawableSize; }

    // Surfaces drawn anew in one frame before the visible scenes are drawn
    // in steps; a scene larger than that is still drawn whole in one.
    std::int64_t surfacesPerStep() const { return m_surfacesPerStep; }
    void setSurfacesPerStep(std::int64_t count) { m_surfacesPerStep = count; }
    bool isDrawingInSteps() const override { return m_drawingInSteps; }

    void setNeedsSurfaceRendering();
    // Asks for display() at a later turn of the main loop.
    void setNeedsDisplay();
    bool needsDisplay() const { return m_displayRequested; }
    // The frames rendered but not yet read back after which display() waits;
    // 0 bounds nothing.
    std::size_t framesInFlight() const { return m_framesInFlight; }
    void setFramesInFlight(std::size_t count) { m_framesInFlight = count; }
    // Whether a display waits for a frame in flight to complete.
    bool waitsForFrameInFlight() const { return m_waitsForFrame; }

    // The canvas: the scenes composed into root surfaces.
    void scheduleDisplayOfScenes(const KesSceneArray &scenes, const KesContextPtr &context) override;
    // The toolbar's scene views and the transition editor: one scene at an origin.
    void scheduleDisplayOfScene(const KesScenePtr &scene, KesPoint2D origin, bool drawBackground, const KesContextPtr &context) override;
    // Only the overlays changed: the composed surfaces are kept for reuse,
    // once they have been drawn in best quality.
    void scheduleDisplayOfReusedScenes() override;
    void scheduleClearDisplay() override;
    void keepOnlyImageTexturesForKeys(const std::vector<QByteArray> &imageData) override;

    // One frame, when something asks for it.
    void display();
    void updateDrawableSize();
    // The editor's workspace colour, opaque.
    static OrvoColor orvoBackgroundColor();

    // The pending best-quality repeat, or nullptr.
    const KesRunLoopTimerPtr &rerenderingTimer() const { return m_rerenderingTimer; }

    QImage newestFrame() const override;
    void setFrameObserver(std::function<void()> observer) override { m_frameObserver = std::move(observer); }
    std::optional<QRect> newestFrameChange() const override { return m_observedChange; }
    OrvoRenderTarget &renderTarget() { return m_target; }
    // The render target's report of a frame read back, or lost on the GPU
    // (completed false: it is drawn again).
    void frameDidFinish(bool completed);

    struct Key {};
    OrvoCALayer(Key, OrvoRendererPtr renderer);

private:
    void scheduleRerendering();
    // The roots of the next frame: all of them, or while drawing in steps
    // those drawn before, those out of view and the next visible ones.
    OrvoSurfaceArray surfacesOfNextStep(const OrvoMatrix &camera);
    void setDrawingInSteps(bool inSteps);
    // Tells the observer, with what changed of the newest frame (nullopt: all).
    void tellFrameObserver(std::optional<QRect> change);

    bool m_drawSceneBorders = false;
    bool m_shouldImmediatelyOptimizeSurfacesForReuseAfterRendering = false;
    bool m_didRenderCurrentSurfacesInBestQuality = false;
    bool m_needsSurfaceRendering = false;
    bool m_needsRerenderingInBestQuality = false;
    bool m_drawingInSteps = false;
    bool m_showsScenes = false;
    std::int64_t m_surfacesPerStep = 500;
    double m_renderingScale = 1;
    OrvoRenderTarget m_target;
    OrvoSurfaceComposer m_composer;
    OrvoSurfaceArray m_surfaces;
    ca::Transform3D m_cameraTransform = ca::Transform3D::identity();

    cg::Rect m_bounds;
    bool m_hidden = false;
    OrvoSize m_drawableSize = OrvoSizeMake(0, 0);
    bool m_displayRequested = false;
    std::size_t m_framesInFlight = 2;
    bool m_waitsForFrame = false;
    KesRunLoopTimerPtr m_rerenderingTimer;
    std::function<void()> m_frameObserver;
    std::optional<QRect> m_observedChange;
};

// The factory that gives every canvas an OrvoCALayer of its own, and its
// installation as KesInstalled<KesCanvasRendererFactory>.
std::shared_ptr<KesCanvasRendererFactory> OrvoCanvasRendererFactory();
void OrvoInstallCanvasRendererFactory();
