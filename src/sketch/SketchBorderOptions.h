#pragma once
// The dash pattern, cap and join shared by the borders of a Sketch style.

#include "sketch/SketchForward.h"

#include <cstdint>
#include <vector>

class SketchBorderOptions {
public:
    static SketchBorderOptionsPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);
    // What a style without options uses: solid, enabled, butt caps, miter joins.
    static SketchBorderOptionsPtr defaultBorderOptions();

    std::vector<double> dashPattern;
    QString do_objectID;
    bool isEnabled = true;
    std::int64_t lineCapStyle = 0;  // 0 butt, 1 round, 2 square
    std::int64_t lineJoinStyle = 0; // 0 miter, 1 round, 2 bevel
};
