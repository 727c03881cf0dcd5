#pragma once
// Builds the layer tree of a scene for the layer renderer, the canvas's
// other renderer: the canvas asks it for each scene's root layer and shows
// those layers under its own. The layer renderer implements it below the
// canvas, so it lives here, with the context its scenes are evaluated in.

#include "editor/KesContext.h"
#include "platform/core/KesInstalled.h"
#include "platform/layers/CALayer.h"

class KesCanvasLayerComposer {
public:
    virtual ~KesCanvasLayerComposer() = default;
    // The scene's root layer, nullptr when the scene shows nothing.
    virtual ca::LayerRef layerForScene(const KesScenePtr &scene, const KesContextPtr &context) = 0;
};

// What the window asks for each canvas's composer, so that it links no
// renderer: the layer renderer implements it and the application installs
// it through KesInstalled<KesCanvasLayerComposerFactory>.
class KesCanvasLayerComposerFactory {
public:
    virtual ~KesCanvasLayerComposerFactory() = default;
    // A new composer with nothing cached, for one canvas.
    virtual std::shared_ptr<KesCanvasLayerComposer> makeLayerComposer() const = 0;
};
