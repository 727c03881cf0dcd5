/*
 * Reads the document record, keeping its styles, foreign symbols, identifier and colour space, and
 * collects the symbol masters held by the foreign symbols. Nested records are built by their own
 * parsers through the shared reader, and a failure in any required part gives null for the whole
 * document.
 */
#include "sketch/SketchDocument.h"

#include "sketch/SketchForeignLayerStyle.h"
#include "sketch/SketchForeignSymbol.h"
#include "sketch/SketchRecordReader.h"
#include "sketch/SketchSharedStyleContainer.h"
#include "sketch/SketchSharedTextStyleContainer.h"

SketchDocumentPtr SketchDocument::newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error)
{
    SketchRecordReader r(json, QStringLiteral("SketchDocument"), importer, error);
    auto document = std::make_shared<SketchDocument>();
    r.readClass(QStringLiteral("document"));
    // The ignored reads here and below name a key to the reader without storing its value.
    r.readIgnored(QStringLiteral("assets"));
    r.readRecord(QStringLiteral("layerStyles"), &document->layerStyles);
    r.readIgnored(QStringLiteral("pages"));
    r.readRecords(QStringLiteral("foreignSymbols"), &document->foreignSymbols);
    r.readIgnored(QStringLiteral("currentPageIndex"));
    r.readRecords(QStringLiteral("foreignLayerStyles"), &document->foreignLayerStyles);
    r.readRecord(QStringLiteral("layerTextStyles"), &document->layerTextStyles);
    r.readInteger(QStringLiteral("colorSpace"), &document->colorSpace);
    r.readString(QStringLiteral("do_objectID"), &document->do_objectID);
    r.readIgnored(QStringLiteral("layerSymbols"));
    r.readOptionalIgnored(QStringLiteral("foreignTextStyles"));
    r.readOptionalIgnored(QStringLiteral("userInfo"));
    if (!r.ok()) return nullptr;
    r.finish();
    return document;
}

std::vector<SketchSymbolMasterPtr> SketchDocument::allSymbolMasters() const
{
    std::vector<SketchSymbolMasterPtr> masters;
    // One entry per foreign symbol, without removing duplicates; each foreign symbol must be
    // non-null, since it is dereferenced.
    for (const auto &foreign : foreignSymbols) masters.push_back(foreign->symbolMaster);
    return masters;
}
