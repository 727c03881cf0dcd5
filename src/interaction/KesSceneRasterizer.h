#pragma once
// What the snapshot transitions need of scene rendering: an offscreen
// rasterizer that turns a scene, evaluated in a context, into a picture. The
// renderer implements it and installs its factory when the application
// starts; until then asking for a rasterizer is a programming error.

#include "platform/graphics/CGContext.h"

#include <functional>
#include <memory>

class KesContext;
class KesScene;
using KesScenePtr = std::shared_ptr<const KesScene>;

class KesSceneRasterizer {
public:
    virtual ~KesSceneRasterizer() = default;
    virtual double scale() const = 0;
    // The scene at the rasterizer's scale, its background drawn.
    virtual cg::ImagePtr imageOfScene(const KesScenePtr &scene, const KesContext &context) const = 0;

    // (width, height, scale) → an offscreen rasterizer for scenes of that size.
    using Factory = std::function<std::shared_ptr<const KesSceneRasterizer>(double width, double height, double scale)>;
    // A zero scale, or no installed factory, is a programming error.
    static std::shared_ptr<const KesSceneRasterizer> rasterizerForSceneSize(double width, double height, double scale);
    // An empty factory removes the installed one.
    static void installFactory(Factory factory);
};
