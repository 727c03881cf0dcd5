/*
 * Forwards a request for an offscreen rasterizer to whichever factory is currently installed,
 * after asserting that the scale is not zero and that a factory exists.
 */
#include "model/KesSceneRasterizer.h"

#include "model/KesSceneRasterizerFactory.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesInstalled.h"

std::shared_ptr<const KesSceneRasterizer> KesSceneRasterizer::rasterizerForSceneSize(double width, double height, double scale)
{
    KES_ASSERT(scale != 0, "A rasterizer needs a scale");
    const auto factory = KesInstalled<KesSceneRasterizerFactory>::current();
    KES_ASSERT(factory != nullptr, "No scene rasterizer is installed");
    return factory->rasterizerForSceneSize(width, height, scale);
}
