#pragma once
// The document's shared text styles, in file order.

#include "sketch/SketchForward.h"

class SketchSharedTextStyleContainer {
public:
    static SketchSharedTextStyleContainerPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    std::vector<SketchSharedStylePtr> objects;
};
