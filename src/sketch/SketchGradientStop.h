#pragma once
// One stop of a Sketch gradient: a colour at a position from 0 to 1.

#include "sketch/SketchForward.h"

class SketchGradientStop {
public:
    static SketchGradientStopPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    SketchColorPtr color;
    double position = 0;
};
