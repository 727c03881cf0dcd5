#pragma once
// A recording of the prototype is the movie renderer's list of samples: one
// per tick, with the pointer in scene points from the scene's bottom-left
// corner, y up, as the renderer draws its cursor.

#include "export/KesVideoRendererSample.h"
#include "simulator/KesSimulatorForward.h"

using KesSimulatorSampleArray = KesVideoRendererSampleArray;
