#include "sketch/SketchForeignSymbol.h"

#include "sketch/SketchRecordReader.h"

#include "platform/core/KesFormat.h"

SketchForeignSymbolPtr SketchForeignSymbol::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    // Its master is a symbol master record, which this import cannot read yet.
    SketchRecordReader r(json, QStringLiteral("SketchForeignSymbol"), importer, error);
    r.failWithInfo(KesFormat("Library symbols are not supported yet in: %@", r.className()));
    return nullptr;
}
