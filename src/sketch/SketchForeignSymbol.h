#pragma once
// A library's symbol master kept in the document. Until symbol masters can
// be read, a document's "foreignSymbols" must be empty: any element fails
// the document with a Format error naming this class.

#include "sketch/SketchForward.h"

class SketchForeignSymbol {
public:
    static SketchForeignSymbolPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);
};
