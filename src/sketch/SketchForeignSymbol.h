#pragma once
// A library's symbol master kept in the document (or the pasteboard): its
// "symbolMaster" is the master instances use.

#include "sketch/SketchForward.h"

class SketchForeignSymbol {
public:
    static SketchForeignSymbolPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString libraryID;
    SketchSymbolMasterPtr originalMaster;
    SketchSymbolMasterPtr symbolMaster;
    bool symbolPrivate = false;
    QString sourceLibraryName;
};
