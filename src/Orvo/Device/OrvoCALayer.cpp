#include "Orvo/Device/OrvoCALayer.h"

#include "Orvo/Device/OrvoDevice.h"
#include "artwork/KesArtSheetEditor.h"
#include "foundation/KesMath.h"
#include "foundation/KesStartUpMarks.h"
#include "platform/core/KesAssert.h"

#include <QtCore/QtGlobal>

#include <cmath>

namespace {

// The best-quality repeat follows the last quick frame by a frame of 30 Hz.
constexpr double kOrvoCALayerRerenderingDelay = 1.0 / 30;

// Whether the root covers a pixel of the drawable under the camera.
bool orvoCALayerRootIsInView(const OrvoSurface &root, const OrvoMatrix &camera, OrvoSize size)
{
    if (OrvoBoundsIsNull(root.bounds())) return false;
    const OrvoIntegralRect view = OrvoIntegralRectFromBounds(
        OrvoBoundsTransform(root.bounds(), OrvoMatrixMultiply(camera, root.transformToParentSurfaceFromSurface())));
    return OrvoIntegralRectIntersects(view, OrvoIntegralRectMake(0, 0, size.width, size.height));
}

std::int64_t orvoCALayerSurfaceCount(const OrvoSurface &root)
{
    std::int64_t count = 0;
    root.transitiveApplyBlock([&](const OrvoSurface &) { ++count; });
    return count;
}

class OrvoCALayerFactory final : public KesCanvasRendererFactory {
public:
    std::shared_ptr<KesCanvasRenderer> makeCanvasRenderer() const override { return OrvoCALayer::layer(); }
};

} // namespace

OrvoCALayerPtr OrvoCALayer::layer()
{
    const mtl::DevicePtr device = OrvoDevice::device();
    if (!device) return nullptr;
    return std::make_shared<OrvoCALayer>(Key{}, OrvoRenderer::rendererWithDevice(device, OrvoSizeMake(100, 100)));
}

OrvoCALayer::OrvoCALayer(Key, OrvoRendererPtr renderer) : m_target(std::move(renderer))
{
    m_target.setFrameObserver([this](bool completed) { frameDidFinish(completed); });
    // The benchmarks compare bounds of the frames in flight in the real window.
    bool isNumber = false;
    if (const int count = qEnvironmentVariableIntValue("TIRRA_BENCH_FRAMES_IN_FLIGHT", &isNumber); isNumber && count >= 0)
        m_framesInFlight = std::size_t(count);
    // The screen never waits for a large path's fill: a stand-in shows meanwhile.
    if (const OrvoRendererPtr &r = m_target.renderer()) r->pathFills().setMakesFillsAside(true);
}

OrvoCALayer::~OrvoCALayer()
{
    if (m_rerenderingTimer) m_rerenderingTimer->invalidate();
}

void OrvoCALayer::setRenderingScale(double scale)
{
    m_renderingScale = scale;
    setNeedsSurfaceRendering();
}

void OrvoCALayer::setSurfaces(OrvoSurfaceArray surfaces)
{
    // A canvas shown empty draws its next scenes as if they were opened.
    if (surfaces.empty()) m_showsScenes = false;
    m_surfaces = std::move(surfaces);
    setNeedsSurfaceRendering();
}

void OrvoCALayer::setCameraTransform(const ca::Transform3D &transform)
{
    m_cameraTransform = transform;
    setNeedsSurfaceRendering();
}

void OrvoCALayer::setBounds(const cg::Rect &bounds)
{
    if (bounds == m_bounds) return;
    m_bounds = bounds;
    // A layer displays again when its bounds change; the size check of the
    // next frame decides whether the surfaces must be drawn again.
    setNeedsDisplay();
}

void OrvoCALayer::setHidden(bool hidden)
{
    m_hidden = hidden;
    tellFrameObserver(std::nullopt);
}

void OrvoCALayer::tellFrameObserver(std::optional<QRect> change)
{
    if (!m_frameObserver) return;
    m_observedChange = change;
    m_frameObserver();
    m_observedChange = std::nullopt;
}

void OrvoCALayer::setNeedsSurfaceRendering()
{
    m_needsSurfaceRendering = true;
    setNeedsDisplay();
}

void OrvoCALayer::setNeedsDisplay()
{
    if (m_displayRequested) return;
    m_displayRequested = true;
    const std::weak_ptr<OrvoCALayer> weak = weak_from_this();
    KesRunLoop::main().perform([weak] {
        if (const OrvoCALayerPtr layer = weak.lock()) {
            layer->m_displayRequested = false;
            layer->display();
        }
    });
}

void OrvoCALayer::scheduleDisplayOfScenes(const KesSceneArray &scenes, const KesContextPtr &context)
{
    m_shouldImmediatelyOptimizeSurfacesForReuseAfterRendering = false;
    // A canvas without a context yet shows no scenes.
    setSurfaces(context ? m_composer.surfacesForScenes(scenes, *context) : OrvoSurfaceArray{});
    if (!m_surfaces.empty()) KesStartUpMarks::mark("renderer-scenes-composed");
    m_didRenderCurrentSurfacesInBestQuality = false;
}

void OrvoCALayer::scheduleDisplayOfScene(const KesScenePtr &scene, KesPoint2D origin, bool drawBackground, const KesContextPtr &context)
{
    OrvoSurfaceArray surfaces;
    if (context && scene)
        if (OrvoSurfacePtr surface = m_composer.surfaceForScene(scene, origin, drawBackground, *context)) surfaces.push_back(std::move(surface));
    setSurfaces(std::move(surfaces));
}

void OrvoCALayer::scheduleDisplayOfReusedScenes()
{
    if (m_didRenderCurrentSurfacesInBestQuality) OrvoSurfaceComposer::optimizeSurfacesForReuse(m_surfaces);
    else m_shouldImmediatelyOptimizeSurfacesForReuseAfterRendering = true;
}

void OrvoCALayer::scheduleClearDisplay() { setSurfaces({}); }

void OrvoCALayer::keepOnlyImageTexturesForKeys(const std::vector<QByteArray> &imageData)
{
    std::vector<OrvoImageKeyPtr> keys;
    keys.reserve(imageData.size());
    for (const QByteArray &data : imageData) keys.push_back(OrvoImageKey::imageKeyWithData(data));
    renderer()->keepOnlyImageTexturesForKeys(keys);
}

OrvoColor OrvoCALayer::orvoBackgroundColor()
{
    // Artwork colours are sRGB components already.
    const cg::RGBA rgba = KesArtSheetEditor::workspaceColor()->rgba();
    return OrvoColor{float(rgba.r), float(rgba.g), float(rgba.b), 1};
}

void OrvoCALayer::updateDrawableSize()
{
    const OrvoSize size{std::int32_t(std::trunc(std::trunc(m_bounds.size.width) * m_renderingScale)),
                        std::int32_t(std::trunc(std::trunc(m_bounds.size.height) * m_renderingScale))};
    if (OrvoSizeEqual(size, renderer()->size())) return;
    m_drawableSize = size;
    renderer()->setSize(size);
    m_needsSurfaceRendering = true;
}

void OrvoCALayer::display()
{
    if (m_hidden) return;
    updateDrawableSize();
    const OrvoSize size = renderer()->size();
    if (KesEqual(size.width, 0) || KesEqual(size.height, 0)) return;
    const ca::Transform3D camera = m_cameraTransform.concatenating(ca::Transform3D::makeScale(m_renderingScale, m_renderingScale, m_renderingScale));
    if (!m_needsSurfaceRendering && !m_needsRerenderingInBestQuality) return;
    // The GPU is behind: this display waits for the next completion, which
    // draws whatever the surfaces are then.
    if (m_framesInFlight > 0 && m_target.numberOfReadbacksInFlight() >= m_framesInFlight) {
        m_waitsForFrame = true;
        return;
    }
    m_waitsForFrame = false;

    OrvoFrameSettings settings;
    settings.fillBackground = true;
    settings.backgroundColor = orvoBackgroundColor();
    settings.drawBorders = m_drawSceneBorders;
    settings.camera = OrvoMatrixFromCATransform3D(camera);
    settings.antialiasing = OrvoAntialiasingJitter;
    settings.minimumQuality = m_needsSurfaceRendering ? 0 : 1;
    // The nearest frame, by seeking.
    settings.videoQuality = 1;
    if (!m_surfaces.empty()) KesStartUpMarks::mark("renderer-frame-begin");
    const OrvoSurfaceArray surfaces = surfacesOfNextStep(settings.camera);
    const std::optional<std::int64_t> renderQuality = m_target.renderFrame(surfaces, settings, m_renderingScale);
    if (!m_surfaces.empty()) KesStartUpMarks::mark("renderer-frame-submitted");
    // A frame that could not be read back is skipped: the flags stay, so the next display tries again.
    if (!renderQuality) return;
    KES_ASSERT_TEXT(*renderQuality >= settings.minimumQuality, "renderQuality >= minimumQuality", "The frame's quality is below its minimum");
    // A path still being filled aside shows its stand-in until it is done.
    m_needsRerenderingInBestQuality = *renderQuality == 0 || renderer()->hasPendingPathFills();
    // A step leaves scenes to draw: the next step follows this frame's
    // completion (frameDidFinish), after the events that came meanwhile.
    m_needsSurfaceRendering = m_drawingInSteps;
    if (m_drawingInSteps) return;
    if (m_needsRerenderingInBestQuality) {
        scheduleRerendering();
    } else {
        if (m_shouldImmediatelyOptimizeSurfacesForReuseAfterRendering) OrvoSurfaceComposer::optimizeSurfacesForReuse(m_surfaces);
        m_didRenderCurrentSurfacesInBestQuality = true;
        m_shouldImmediatelyOptimizeSurfacesForReuseAfterRendering = false;
    }
}

OrvoSurfaceArray OrvoCALayer::surfacesOfNextStep(const OrvoMatrix &camera)
{
    // Once the scenes are on screen, every frame shows all of them: a scene
    // left out of a frame would vanish from the canvas for that frame.
    if (m_showsScenes) return m_surfaces;
    const OrvoSize size = renderer()->size();
    // Roots the cache holds cost a copy and roots out of view nothing: only
    // visible roots new to the renderer count against the budget.
    std::vector<std::int64_t> newCounts(m_surfaces.size(), 0);
    std::int64_t newTotal = 0, newRoots = 0;
    for (std::size_t i = 0; i < m_surfaces.size(); ++i) {
        const OrvoSurface &root = *m_surfaces[i];
        if (root.canDrawFromCache() || !orvoCALayerRootIsInView(root, camera, size)) continue;
        newCounts[i] = orvoCALayerSurfaceCount(root);
        newTotal += newCounts[i];
        ++newRoots;
    }
    // One scene is drawn whole however large it is: there is nothing to step.
    if (newTotal <= m_surfacesPerStep || newRoots <= 1) {
        setDrawingInSteps(false);
        m_showsScenes = !m_surfaces.empty();
        return m_surfaces;
    }

    OrvoSurfaceArray step;
    std::int64_t budget = m_surfacesPerStep;
    bool drewAnew = false, leftOut = false;
    for (std::size_t i = 0; i < m_surfaces.size(); ++i) {
        const OrvoSurfacePtr &root = m_surfaces[i];
        if (newCounts[i] > 0) {
            if (drewAnew && newCounts[i] > budget) {
                leftOut = true;
                continue;
            }
            budget -= newCounts[i];
            drewAnew = true;
            // Stored as it is drawn, so that the next steps copy it: an entry
            // left under its ID by an earlier composition goes first.
            renderer()->cache()->removeSurface(root->surfaceID());
            root->setCanDrawFromCache(true);
        }
        step.push_back(root);
    }
    setDrawingInSteps(leftOut);
    m_showsScenes = !leftOut;
    return step;
}

void OrvoCALayer::setDrawingInSteps(bool inSteps)
{
    if (inSteps == m_drawingInSteps) return;
    m_drawingInSteps = inSteps;
    if (!m_hidden) tellFrameObserver(std::nullopt);
}

void OrvoCALayer::scheduleRerendering()
{
    if (m_rerenderingTimer) m_rerenderingTimer->invalidate();
    const std::weak_ptr<OrvoCALayer> weak = weak_from_this();
    m_rerenderingTimer = KesRunLoopTimer::timer(kOrvoCALayerRerenderingDelay, false, [weak](KesRunLoopTimer &) {
        if (const OrvoCALayerPtr layer = weak.lock()) {
            layer->m_rerenderingTimer = nullptr;
            layer->setNeedsDisplay();
        }
    });
    KesRunLoop::main().addTimer(m_rerenderingTimer, KesRunLoopDefaultMode);
}

void OrvoCALayer::frameDidFinish(bool completed)
{
    // A frame lost on the GPU is drawn again: nothing else may ask for it.
    if (!completed) m_needsSurfaceRendering = true;
    else if (!m_surfaces.empty()) KesStartUpMarks::mark("renderer-frame-completed");
    if (completed && !m_hidden) {
        std::optional<QRect> change;
        if (const std::optional<OrvoIntegralRect> &r = m_target.newestFrameChange())
            change = QRect(r->minX, r->minY, OrvoIntegralRectWidth(*r), OrvoIntegralRectHeight(*r));
        tellFrameObserver(change);
    }
    if (!completed || m_drawingInSteps || m_waitsForFrame) setNeedsDisplay();
}

QImage OrvoCALayer::newestFrame() const { return m_hidden ? QImage() : m_target.newestFrame(); }

std::shared_ptr<KesCanvasRendererFactory> OrvoCanvasRendererFactory() { return std::make_shared<OrvoCALayerFactory>(); }

void OrvoInstallCanvasRendererFactory() { KesInstalled<KesCanvasRendererFactory>::install(OrvoCanvasRendererFactory()); }
