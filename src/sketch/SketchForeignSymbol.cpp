/*
 * Reads a library symbol record whose two masters are whole layer records, parsed by the general
 * layer factory and then narrowed to symbol masters. The record reader carries the failure state
 * into the helper and back.
 */
#include "sketch/SketchForeignSymbol.h"

#include "sketch/SketchRecordReader.h"
#include "sketch/SketchSymbolMaster.h"

#include "platform/core/KesFormat.h"

namespace {

// A master read through the layer dispatch; a record of another layer class
// is refused, naming what was found.
SketchSymbolMasterPtr readMaster(SketchRecordReader &r, const QString &key, bool optional)
{
    // A null return means either an absent optional key or a failure, so the caller has to test
    // the reader and not the pointer.
    const KesObjectPtr json = r.dictionary() ? r.dictionary()->objectForKey(key) : nullptr;
    if (!json) {
        if (!optional) r.failWithInfo(KesFormat("Expecting key %@ in: %@", key, r.className()));
        return nullptr;
    }
    // Marks the key as read, since its value was fetched from the dictionary directly.
    r.readIgnored(key);
    if (!r.ok()) return nullptr;
    const SketchLayerPtr layer = SketchLayer::newWithJSON(json, r.importer(), r.error());
    if (!layer) {
        r.fail();
        return nullptr;
    }
    auto master = std::dynamic_pointer_cast<SketchSymbolMaster>(layer);
    // A group record, for one, parses as a layer but fails the cast, and that fails the reader.
    if (!master) r.failWithInfo(KesFormat("Expecting symbolMaster for key: %@, got: %@ in: %@", key, layer->jsonClassName(), r.className()));
    return master;
}

} // namespace

SketchForeignSymbolPtr SketchForeignSymbol::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchForeignSymbol"), importer, error);
    auto record = std::make_shared<SketchForeignSymbol>();
    r.readClass(QStringLiteral("MSImmutableForeignSymbol"));
    r.readOptionalIgnored(QStringLiteral("do_objectID"));
    r.readString(QStringLiteral("libraryID"), &record->libraryID);
    if (r.ok()) record->originalMaster = readMaster(r, QStringLiteral("originalMaster"), true);
    if (r.ok()) record->symbolMaster = readMaster(r, QStringLiteral("symbolMaster"), false);
    r.readOptionalBool(QStringLiteral("symbolPrivate"), &record->symbolPrivate);
    r.readOptionalString(QStringLiteral("sourceLibraryName"), &record->sourceLibraryName);
    if (!r.ok()) return nullptr;
    r.finish();
    return record;
}
