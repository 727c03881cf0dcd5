#pragma once
// A named, reusable style of a Sketch document (a layer style, or a text
// style whose value has a text style), under its object identifier.

#include "sketch/SketchForward.h"

class SketchSharedStyle {
public:
    static SketchSharedStylePtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString do_objectID;
    QString name;
    SketchStylePtr value;
};
