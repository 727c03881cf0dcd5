#pragma once
// What a document uses, summarised for the usage event sent with every save:
// how many scenes and layers, which kinds, paints, behaviours and resizing
// layouts, how much animation and how many drivers, masks, locked and 3D
// layers, and which interactions. Computed on demand bottom-up (layer, scene,
// model); only the model's JSON form leaves the process. Plain results with
// public fields; histograms map a name to an integer count.

#include "platform/core/NSCollections.h"

#include <QtCore/QString>
#include <cstdint>
#include <vector>

class KesLayer;

class KesModelStatistics;

class KesLayerStatistics {
public:
    // Attributes whose value is a keyframe animation not driven by another layer.
    std::int64_t numberOfAnimatedAttributes = 0;
    // Attributes whose value is a keyframe animation driven by another layer's attribute.
    std::int64_t numberOfHookedAttributes = 0;
    // Keyframes of all those animations, driven or not.
    std::int64_t numberOfKeyframes = 0;
    // Class name of the shown fill's paint, or "none".
    QString fillKind;
    QString strokeKind;
    bool hasOuterShadow = false;
    bool isMask = false;
    bool isLocked = false;
    QString behavior;
    QString kind;
    bool is3D = false;
    // Class names of the geometry's axis layouts, or "none".
    QString axisLayoutX;
    QString axisLayoutY;

    static KesLayerStatistics statisticsForLayer(const KesLayer &layer);
};
