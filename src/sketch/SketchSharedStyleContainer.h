#pragma once
// The document's shared layer styles, in file order.

#include "sketch/SketchForward.h"

class SketchSharedStyleContainer {
public:
    static SketchSharedStyleContainerPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    std::vector<SketchSharedStylePtr> objects;
};
