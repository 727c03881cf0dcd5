#pragma once
// The text style of a Sketch style: a vertical alignment and the attributes
// the whole model text takes.

#include "sketch/SketchForward.h"

#include <cstdint>

class SketchTextStyle {
public:
    static SketchTextStylePtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString do_objectID;
    std::int64_t verticalAlignment = 0; // 0 top, 1 middle, 2 bottom
    SketchEncodedAttributesPtr encodedAttributes;
};
