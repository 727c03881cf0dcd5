#pragma once
// An RGBA colour of a Sketch document, components from 0 to 1, and the
// model's colour and colour paint made of it.

#include "sketch/SketchForward.h"
#include "styles/KesPaintColor.h"
#include "values/KesColor.h"

class SketchColor {
public:
    static SketchColorPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString do_objectID; // null when absent
    double alpha = 0;
    double red = 0;
    double green = 0;
    double blue = 0;

    KesColorPtr KesColor() const;
    KesPaintColorPtr KesPaintColorWithAttributePrefix(const QString &prefix) const;
};
