#pragma once
// The role through which the model reaches scene rendering: it makes the
// offscreen rasterizers that snapshot transitions draw their scenes with.
// The renderer implements it, and the application installs its factory as
// KesInstalled<KesSceneRasterizerFactory> when it starts; tests install
// doubles through KesInstalled<KesSceneRasterizerFactory>::Override.

#include <memory>

class KesSceneRasterizer;

class KesSceneRasterizerFactory {
public:
    virtual ~KesSceneRasterizerFactory() = default;
    // A rasterizer for scenes of the size (in points) at the scale (never 0).
    virtual std::shared_ptr<const KesSceneRasterizer> rasterizerForSceneSize(double width, double height, double scale) const = 0;
};
