#pragma once
// The application's answer to KesSceneThumbnailProviderFactory: a new
// KesSceneThumbnailProvider, rendering on the GPU, for every window
// controller and symbol box that asks.

#include "editor/KesSceneThumbnailSource.h"

class KesSceneThumbnailProviderMaker final : public KesSceneThumbnailProviderFactory {
public:
    std::shared_ptr<KesSceneThumbnailSource> sceneThumbnailProviderWithSize(cg::Size size, double displayScale) override;
};
