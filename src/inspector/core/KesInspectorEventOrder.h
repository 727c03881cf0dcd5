#pragma once
// The order of the event boxes of one inspected object: by scene name; within
// a scene the events of the scene's background ("Scene Background") first;
// then by layer name; then by their place among the events listed. The
// background's events make the scene-events section, the others the
// layer-events section.

#include "model/KesModelEventSource.h"

#include <QtCore/QString>
#include <vector>

struct KesInspectorEventKey {
    QString sceneName;
    QString layerName; // the cause's layer; empty without one
    std::size_t position = 0;
    bool isSceneBackground() const;
};

class KesInspectorEventOrder {
public:
    // The events' keys, in the order given.
    static std::vector<KesInspectorEventKey> keysOf(const KesModelEventSourceArray &events);
    // The positions of the keys in their order.
    static std::vector<std::size_t> order(const std::vector<KesInspectorEventKey> &keys);
};
