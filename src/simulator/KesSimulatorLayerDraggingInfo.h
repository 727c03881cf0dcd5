#pragma once
// The one drag or scroll the interactor runs: which layer, whether its
// content scrolls or the layer itself moves, whether wheel steps drive it,
// where it stood at the start, and the plane the pointer's ray is cut with.

#include "foundation/KesGeometry3D.h"

#include <QtCore/QString>
#include <memory>

class KesSimulatorLayerDraggingInfo {
public:
    KesSimulatorLayerDraggingInfo(bool isDiscrete, bool isScrolling, QString layerName, KesPoint3D initialPoint, KesPlane3D workingPlane)
        : isDiscrete(isDiscrete), isScrolling(isScrolling), layerName(std::move(layerName)), initialPoint(initialPoint), workingPlane(workingPlane)
    {
    }

    // Driven by scroll-wheel steps rather than a gesture or the pointer.
    bool isDiscrete;
    // The content scrolls; otherwise the layer moves.
    bool isScrolling;
    QString layerName;
    // The layer's position in its parent (drag) or its scroll offset with z 0 (scroll).
    KesPoint3D initialPoint;
    // Parallel to the layer's parent (drag) or to the layer (scroll), through
    // the point the pointer's ray met the layer at the start; normal (0, 0, 1).
    KesPlane3D workingPlane;

    QString description() const;
};
using KesSimulatorLayerDraggingInfoPtr = std::shared_ptr<KesSimulatorLayerDraggingInfo>;
