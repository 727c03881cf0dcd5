#pragma once
// The blend mode (0 normal) and opacity of a Sketch style or of one of its
// fills, borders or shadows.

#include "sketch/SketchForward.h"

#include <cstdint>

class SketchGraphicsContextSettings {
public:
    static SketchGraphicsContextSettingsPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString do_objectID;
    std::int64_t blendMode = 0;
    double opacity = 1;
};
