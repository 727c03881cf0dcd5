#pragma once
// The characters of a Sketch text and its attribute runs. The runs are read
// and validated; the model text takes one set of attributes from the text
// style, so no conversion reads them.

#include "sketch/SketchForward.h"

class SketchAttributedString {
public:
    static SketchAttributedStringPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    std::vector<SketchStringAttributePtr> attributes;
    QString string;
};
