#pragma once
// The record of a Sketch document's meta.json, and what the import adds to
// it: the pages in meta.json's order, the document record and the maps of
// symbols and shared styles. A document is read only when its
// compatibilityVersion is 96 to 99; that test comes before any later key.

#include "sketch/SketchForward.h"

#include <QtCore/QStringList>

#include <cstdint>
#include <utility>

class KesZipArchive;

class SketchFile {
public:
    static SketchFilePtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);

    QString app;
    QString appVersion;
    std::int64_t build = 0;
    std::int64_t compatibilityVersion = 0;
    QStringList fonts;
    // Page identifier → (artboard identifier → artboard name), in file order.
    using Artboards = std::vector<std::pair<QString, QString>>;
    std::vector<std::pair<QString, Artboards>> pagesAndArtboards;
    std::int64_t version = 0;

    std::vector<SketchPagePtr> pages;
    SketchDocumentPtr document;
    QHash<QString, SketchSymbolMasterPtr> symbolForID;
    QHash<QString, SketchStylePtr> styleForID;
    QHash<QString, SketchStylePtr> textStyleForID;
    std::shared_ptr<KesZipArchive> temporaryFileURL;
};
