#pragma once
// One attribute run of a Sketch text: its attributes, start and length.

#include "sketch/SketchForward.h"

#include <cstdint>

class SketchStringAttribute {
public:
    static SketchStringAttributePtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    SketchEncodedAttributesPtr attributes;
    std::int64_t length = 0;
    std::int64_t location = 0;
};
