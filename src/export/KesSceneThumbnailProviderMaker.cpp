/*
 * Makes a thumbnail provider on each call, converting the size to the type the provider takes.
 */
#include "export/KesSceneThumbnailProviderMaker.h"

#include "export/KesSceneThumbnailProvider.h"

std::shared_ptr<KesSceneThumbnailSource> KesSceneThumbnailProviderMaker::sceneThumbnailProviderWithSize(cg::Size size, double displayScale)
{
    return KesSceneThumbnailProvider::sceneThumbnailProviderWithSize(KesSize2D{size.width, size.height}, displayScale);
}
