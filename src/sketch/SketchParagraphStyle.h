#pragma once
// The paragraph settings of a Sketch text style; every key is optional.

#include "sketch/SketchForward.h"

#include <cstdint>

class SketchParagraphStyle {
public:
    static SketchParagraphStylePtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    std::int64_t alignment = 0; // 0 left, 1 right, 2 centre, 3 justified
    bool allowsDefaultTighteningForTruncation = false;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    double paragraphSpacing = 0;
};
