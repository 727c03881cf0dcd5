#pragma once
// The font of a Sketch text style: a name and a point size, read from the
// descriptor's inner "attributes" dictionary. The outer and the inner
// dictionary each warn of their own unread keys.

#include "sketch/SketchForward.h"

class SketchFontDescriptor {
public:
    static SketchFontDescriptorPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString name;
    double size = 0;
};
