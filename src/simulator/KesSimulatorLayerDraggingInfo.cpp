/*
 * Turns the drag's starting state into one line of text, such as "scroll (discrete)" for
 * wheel-driven scrolling, followed by point and plane.
 */
#include "simulator/KesSimulatorLayerDraggingInfo.h"

#include "platform/core/KesFormat.h"

QString KesSimulatorLayerDraggingInfo::description() const
{
    return KesFormat("<KesSimulatorLayerDraggingInfo %@ %@%@ from %@ in %@>", layerName, QString(isScrolling ? "scroll" : "drag"),
                     QString(isDiscrete ? " (discrete)" : ""), NSStringFromKesPoint3D(initialPoint), NSStringFromKesPlane3D(workingPlane));
}
