#pragma once
// An override name of a symbol master and whether instances may change it.

#include "sketch/SketchForward.h"

class SketchOverrideProperty {
public:
    static std::shared_ptr<const SketchOverrideProperty> newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    bool canOverride = false;
    QString overrideName;
};
