#pragma once
// One override of a symbol instance: the name it addresses (a layer's
// identifier and a suffix) and its value, a string or an image reference.
// A value of any other type is not read and leaves the value nil.

#include "sketch/SketchForward.h"

class SketchOverrideValue {
public:
    static std::shared_ptr<const SketchOverrideValue> newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString do_objectID;
    QString overrideName;
    // An ns::String or a SketchFileReference; nil when there is none.
    KesObjectPtr value;
};
