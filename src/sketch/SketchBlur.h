#pragma once
// The blur of a Sketch style and the model's blur made of it. Sketch's zoom
// and background blurs measure their radius 3.7 times larger than the model;
// motion and zoom blurs become plain layer blurs with a warning.

#include "sketch/SketchForward.h"

#include "platform/geometry/CGGeometry.h"
#include "styles/KesBlur.h"

#include <cstdint>

class SketchBlur {
public:
    static SketchBlurPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString do_objectID;
    cg::Point center;
    bool isEnabled = false;
    double motionAngle = 0;
    double radius = 0;
    double saturation = 0;
    std::int64_t type = 0; // 0 ordinary, 1 motion, 2 zoom, 3 background

    // Nil when disabled or of an unknown type.
    KesBlurPtr KesBlurWithImporter(SketchImporter &importer) const;
};
