#pragma once
// The frame of a Sketch layer, in points in its parent container's
// coordinates (y growing downwards).

#include "sketch/SketchForward.h"

#include "platform/geometry/CGGeometry.h"

#include <cstdint>

class SketchRect {
public:
    static SketchRectPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    std::int64_t constrainProportions = 0;
    double height = 0;
    double width = 0;
    double x = 0;
    double y = 0;

    cg::Rect CGRect() const { return cg::Rect(x, y, width, height); }
};
