/*
 * Measures how deeply layers nest and words the message when a scene or model exceeds
 * maximumDepth. Both checks rest on the same tree walk, and an empty string means the limit is
 * kept. A depth equal to the limit still passes.
 */
#include "model/KesLayerNesting.h"

#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/core/KesFormat.h"

#include <algorithm>
#include <utility>
#include <vector>

// Walks with an explicit stack instead of recursion, so a very deep tree cannot exhaust the call
// stack. The start layer counts as 0: a layer holding a group that holds a rectangle gives 2.
std::size_t KesLayerNesting::depthBelowLayer(const KesLayer &layer)
{
    // Each entry: a layer and how many layers above it lie below the start.
    std::vector<std::pair<const KesLayer *, std::size_t>> pending{{&layer, 0}};
    std::size_t deepest = 0;
    while (!pending.empty()) {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const KesLayerPtr &sublayer : current->sublayers())
            if (sublayer) pending.emplace_back(sublayer.get(), depth + 1);
    }
    return deepest;
}

std::size_t KesLayerNesting::depthOfModel(const KesModel &model)
{
    std::size_t deepest = 0;
    // Null scenes and scenes without a root layer add nothing, so a model with no layers has depth
    // 0.
    for (const KesScenePtr &scene : model.scenes())
        if (scene && scene->rootLayer()) deepest = std::max(deepest, depthBelowLayer(*scene->rootLayer()));
    return deepest;
}

QString KesLayerNesting::problemOfScene(const QString &sceneName, const KesLayer *rootLayer)
{
    const std::size_t depth = rootLayer ? depthBelowLayer(*rootLayer) : 0;
    if (depth <= maximumDepth) return QString();
    return KesFormat("The scene \u201C%@\u201D nests layers %lu levels deep; a document holds at most %lu.", sceneName,
                     static_cast<unsigned long>(depth), static_cast<unsigned long>(maximumDepth));
}

QString KesLayerNesting::refusalOfModel(const KesModel &model)
{
    if (depthOfModel(model) <= maximumDepth) return QString();
    return KesFormat("Layers can be nested at most %lu levels deep.", static_cast<unsigned long>(maximumDepth));
}
