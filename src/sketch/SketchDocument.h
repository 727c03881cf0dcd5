#pragma once
// The record of a Sketch document's document.json: its shared layer and
// text styles, the library styles and symbols kept in it, and its colour
// space (kept, not used). The page list is taken from meta.json instead.

#include "sketch/SketchForward.h"

#include <cstdint>

class SketchDocument {
public:
    static SketchDocumentPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    std::int64_t colorSpace = 0;
    QString do_objectID;
    std::vector<SketchForeignSymbolPtr> foreignSymbols;
    std::vector<SketchForeignLayerStylePtr> foreignLayerStyles;
    SketchSharedStyleContainerPtr layerStyles;
    SketchSharedTextStyleContainerPtr layerTextStyles;

    // The master of each foreign symbol, in order.
    std::vector<SketchSymbolMasterPtr> allSymbolMasters() const;
};
