#pragma once
// What draws the scenes of a canvas (the GPU renderer's layer): the canvas
// hands it the camera and the scenes to compose, or asks it to draw what it
// has again. Each canvas, scene view and transition editor has its own. The
// renderer libraries implement it below the canvas, so it lives here, with
// the context its scenes are evaluated in. What the application installs
// is a factory (KesInstalled<KesCanvasRendererFactory>), since every canvas
// makes its own renderer.

#include "editor/KesContext.h"
#include "foundation/KesGeometry2D.h"
#include "platform/core/KesInstalled.h"
#include "platform/geometry/CATransform3D.h"
#include "platform/geometry/CGGeometry.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class KesCanvasRenderer {
public:
    virtual ~KesCanvasRenderer() = default;
    virtual void setDrawSceneBorders(bool draw) = 0;
    virtual void setRenderingScale(double scale) = 0;
    virtual void setCameraTransform(const ca::Transform3D &transform) = 0;
    virtual void scheduleDisplayOfScenes(const KesSceneArray &scenes, const KesContextPtr &context) = 0;
    // One scene at an origin, over the workspace colour when drawBackground
    // (the toolbar's scene previews and the transition editor); by default
    // the scene alone as the canvas would compose it.
    virtual void scheduleDisplayOfScene(const KesScenePtr &scene, KesPoint2D origin, bool drawBackground, const KesContextPtr &context)
    {
        (void)origin, (void)drawBackground;
        scheduleDisplayOfScenes({scene}, context);
    }
    virtual void scheduleDisplayOfReusedScenes() = 0;
    virtual void scheduleClearDisplay() = 0;
    virtual void setHidden(bool hidden) = 0;
    // Drops the cached textures of every picture whose bytes are not among
    // these (the image data of the model's image resources): what the canvas
    // says after a model change. An image's key is its data's buffer, so the
    // renderer keys its textures by the very QByteArrays given.
    virtual void keepOnlyImageTexturesForKeys(const std::vector<QByteArray> &imageData) = 0;

    // What the canvas widget shows: the renderer covers the view's bounds
    // (in points), and paints its newest completed frame, a picture of its
    // pixels whose device pixel ratio is the rendering scale (null before
    // the first frame and while hidden). The observer hears of each newer
    // frame. A renderer that draws elsewhere need not answer these.
    virtual void setBounds(const cg::Rect &bounds) { (void)bounds; }
    virtual QImage newestFrame() const { return {}; }
    virtual void setFrameObserver(std::function<void()> observer) { (void)observer; }
    // While the observer runs: the part of the newest frame that changed
    // since the observer ran before, in the frame's pixels (empty when
    // nothing did), so that the canvas paints only there; nullopt when all
    // of it may have.
    virtual std::optional<QRect> newestFrameChange() const { return std::nullopt; }
    // Whether the scenes are still being drawn a few at a time (a large
    // document just opened), so that the canvas shows it is busy; the
    // observer hears when this changes.
    virtual bool isDrawingInSteps() const { return false; }
};

// Makes the renderer of one canvas, scene view or transition editor;
// nullptr where there is no GPU to render with.
class KesCanvasRendererFactory {
public:
    virtual ~KesCanvasRendererFactory() = default;
    virtual std::shared_ptr<KesCanvasRenderer> makeCanvasRenderer() const = 0;
};
