#pragma once
// The running magic drag: the dragged layer (by its name in the transition
// scene), the scene and time it started from, the scene it leads to, the
// line the pointer travels on while the layer makes its whole move, the
// transition's duration, and the engine whose value is the distance
// travelled along that line.

#include "animation/KesInertialEngine.h"
#include "foundation/KesLine2D.h"

#include <QtCore/QString>
#include <memory>

class KesSimulatorMagicDragInfo {
public:
    QString layerName;
    QString sourceSceneName;
    // Seconds.
    double sourceSceneTime = 0;
    QString destinationSceneName;
    KesLine2D line{};
    // Seconds.
    double duration = 0;
    std::shared_ptr<KesInertialEngine> inertialEngine;

    QString description() const;
};
using KesSimulatorMagicDragInfoPtr = std::shared_ptr<KesSimulatorMagicDragInfo>;
