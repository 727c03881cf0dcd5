/*
 * Sorts indexes instead of events: keysOf records each event's scene, layer and place, and order
 * returns a permutation that is valid only for the list the keys came from.
 */
#include "inspector/core/KesInspectorEventOrder.h"

#include "interaction/KesCause.h"
#include "model/KesScene.h"

#include <algorithm>
#include <numeric>

bool KesInspectorEventKey::isSceneBackground() const { return layerName == KesSceneRootLayerName; }

std::vector<KesInspectorEventKey> KesInspectorEventOrder::keysOf(const KesModelEventSourceArray &events)
{
    std::vector<KesInspectorEventKey> keys;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // A missing cause, or one that is no KesCause, gives an empty layer name, which sorts
        // ahead of named layers but after the background.
        const auto cause = kes_cast<KesCause>(events[i]->causeObject());
        keys.push_back({events[i]->sceneName(), cause ? cause->layerName().value_or(QString()) : QString(), i});
    }
    return keys;
}

std::vector<std::size_t> KesInspectorEventOrder::order(const std::vector<KesInspectorEventKey> &keys)
{
    std::vector<std::size_t> indexes(keys.size());
    std::iota(indexes.begin(), indexes.end(), std::size_t(0));
    // Names compare case-sensitively, so "B" precedes "a". Within one scene, layers "b",
    // background, "a" give 1, 2, 0.
    std::stable_sort(indexes.begin(), indexes.end(), [&keys](std::size_t a, std::size_t b) {
        const KesInspectorEventKey &x = keys[a], &y = keys[b];
        if (const int c = QString::compare(x.sceneName, y.sceneName); c != 0) return c < 0;
        if (x.isSceneBackground() != y.isSceneBackground()) return x.isSceneBackground();
        if (const int c = QString::compare(x.layerName, y.layerName); c != 0) return c < 0;
        return x.position < y.position;
    });
    return indexes;
}
