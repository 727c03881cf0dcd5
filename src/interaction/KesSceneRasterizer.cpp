/*
 * Keeps one process-wide factory, which installFactory replaces and rasterizerForSceneSize checks
 * and then calls for each rasterizer.
 */
#include "interaction/KesSceneRasterizer.h"

#include "platform/core/KesAssert.h"

namespace {
KesSceneRasterizer::Factory &installedFactory()
{
    // Built on first use, so a factory can be installed even during static initialisation.
    static KesSceneRasterizer::Factory factory;
    return factory;
}
} // namespace

std::shared_ptr<const KesSceneRasterizer> KesSceneRasterizer::rasterizerForSceneSize(double width, double height, double scale)
{
    KES_ASSERT(scale != 0, "A rasterizer needs a scale");
    KES_ASSERT(static_cast<bool>(installedFactory()), "No scene rasterizer is installed");
    return installedFactory()(width, height, scale);
}

void KesSceneRasterizer::installFactory(Factory factory) { installedFactory() = std::move(factory); }
