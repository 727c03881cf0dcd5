#pragma once
// A copy of a library's shared style kept in the document: its local shared
// style is registered under the local identifier, in place of a document
// style of the same identifier. The library's own identifiers are required
// but not read.

#include "sketch/SketchForward.h"

class SketchForeignLayerStyle {
public:
    static SketchForeignLayerStylePtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    SketchSharedStylePtr localSharedStyle;
};
