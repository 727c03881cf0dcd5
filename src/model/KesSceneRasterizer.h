#pragma once
// What the snapshot transitions need of scene rendering: an offscreen
// rasterizer that turns a scene, evaluated in a model's context, into a
// picture. Rasterizers come from the installed KesSceneRasterizerFactory;
// asking for one while none is installed is a programming error.

#include "platform/graphics/CGContext.h"

#include <memory>

class KesModelEvaluationContext;
class KesScene;
using KesScenePtr = std::shared_ptr<const KesScene>;

class KesSceneRasterizer {
public:
    virtual ~KesSceneRasterizer() = default;
    virtual double scale() const = 0;
    // The scene at the rasterizer's scale, its background drawn.
    virtual cg::ImagePtr imageOfScene(const KesScenePtr &scene, const KesModelEvaluationContext &context) const = 0;

    // An offscreen rasterizer for scenes of that size, from the installed
    // factory. A zero scale, or no installed factory, is a programming error.
    static std::shared_ptr<const KesSceneRasterizer> rasterizerForSceneSize(double width, double height, double scale);
};
