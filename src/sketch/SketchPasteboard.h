#pragma once
// The JSON of layers copied in Sketch: its version, which must be 7, the
// masters of the copied instances (library and local ones), the shared
// styles they use and the copied layers. Keys of a later version are a
// warning, not an error.

#include "sketch/SketchForward.h"

#include <cstdint>

class SketchPasteboard {
public:
    static SketchPasteboardPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    std::int64_t pasteboardVersion = -1;
    std::int64_t modelVersion = -1;
    std::vector<SketchLayerPtr> layers;
    std::vector<SketchForeignSymbolPtr> foreignSymbols;
    std::vector<SketchSymbolMasterPtr> localSymbols;
    // Each entry one or the other, in JSON order.
    struct SharedStyle {
        SketchSharedStylePtr shared;
        SketchForeignLayerStylePtr foreign;
    };
    std::vector<SharedStyle> sharedStyles;
    QHash<QString, SketchSymbolMasterPtr> symbolForID;
    QHash<QString, SketchStylePtr> styleForID;

    // The masters of the foreign symbols, then the local ones.
    std::vector<SketchSymbolMasterPtr> allSymbolMasters() const;
};
