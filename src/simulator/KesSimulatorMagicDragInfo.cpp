/*
 * Puts the drag's layer, both scenes, line and duration into one line of text; the inertial engine
 * is left out.
 */
#include "simulator/KesSimulatorMagicDragInfo.h"

#include "platform/core/KesFormat.h"

QString KesSimulatorMagicDragInfo::description() const
{
    return KesFormat("<KesSimulatorMagicDragInfo %@ from %@ at %g to %@ along %@ over %g s>", layerName, sourceSceneName, sourceSceneTime,
                     destinationSceneName, NSStringFromKesLine2D(line), duration);
}
