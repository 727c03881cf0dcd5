#pragma once
// An inner shadow of a Sketch style: the keys of an outer shadow under the
// class "innerShadow". Kept on the style, never converted.

#include "sketch/SketchShadow.h"

class SketchInnerShadow final : public SketchShadow {
public:
    static SketchInnerShadowPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);
    static QString JSONClassName() { return QStringLiteral("innerShadow"); }
};
