// Reading a .sketch file: its archive in memory, meta.json, the pages in
// meta.json's order, document.json and the maps of shared styles.

#include "sketch/SketchImporter.h"

#include "sketch/SketchDocument.h"
#include "sketch/SketchError.h"
#include "sketch/SketchFile.h"
#include "sketch/SketchForeignLayerStyle.h"
#include "sketch/SketchPage.h"
#include "sketch/SketchSharedStyle.h"
#include "sketch/SketchSharedStyleContainer.h"
#include "sketch/SketchSharedTextStyleContainer.h"

#include "platform/archive/KesZipArchive.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "sketch/SketchSymbolMaster.h"
#include "foundation/KesMath.h"

SketchFilePtr SketchImporter::sketchFileFromURL(const QString &path, long *compatibilityVersion, SketchImporter &importer, SketchErrorPtr *error)
{
    // Receives the opener's failure text, which is not passed on; the error a caller sees comes
    // from reading the entries.
    QString failure;
    // A file that is no readable archive reads as one without files.
    return sketchFileFromArchive(KesZipArchive::openFile(path, &failure), compatibilityVersion, importer, error);
}

SketchFilePtr SketchImporter::sketchFileFromData(const QByteArray &bytes, long *compatibilityVersion, SketchImporter &importer, SketchErrorPtr *error)
{
    QString failure;
    return sketchFileFromArchive(KesZipArchive::openData(bytes, &failure), compatibilityVersion, importer, error);
}

SketchFilePtr SketchImporter::sketchFileFromArchive(std::shared_ptr<KesZipArchive> archive, long *compatibilityVersion, SketchImporter &importer,
                                                    SketchErrorPtr *error)
{
    // Set before anything can fail, so -1 stands for a version that was not found.
    if (compatibilityVersion) *compatibilityVersion = -1;
    // The importer has to hold the archive before the first jsonObjectForURL call, which takes
    // names relative to it.
    importer.setTemporaryFileURL(std::move(archive));

    const KesObjectPtr meta = importer.jsonObjectForURL(QStringLiteral("meta.json"), error);
    if (!meta) return nullptr;
    // Handed out before any check, so that a refused document still reports it.
    if (const auto *dictionary = dynamic_cast<const ns::Dictionary *>(meta.get()))
        if (const auto *version = dynamic_cast<const ns::Number *>(dictionary->objectForKey(QStringLiteral("compatibilityVersion")).get()))
            if (compatibilityVersion) *compatibilityVersion = long(version->integerValue());
    SketchFilePtr file = SketchFile::newWithJSON(meta, importer, error);
    if (!file) return nullptr;
    file->temporaryFileURL = importer.temporaryFileURL();

    std::vector<SketchPagePtr> pages;
    // An identifier A1 reads pages/A1.json, and one page that cannot be read fails the whole file.
    // Pages are read ahead of document.json, so a page's error is reported before a document's.
    for (const auto &[pageID, artboards] : file->pagesAndArtboards) {
        SketchPagePtr page = SketchPage::pageFromURL(KesFormat("pages/%@.json", pageID), importer, error);
        if (!page) return nullptr;
        pages.push_back(std::move(page));
    }
    const KesObjectPtr documentJSON = importer.jsonObjectForURL(QStringLiteral("document.json"), error);
    if (!documentJSON) return nullptr;
    SketchDocumentPtr document = SketchDocument::newWithJSON(documentJSON, importer, error);
    if (!document) return nullptr;
    file->document = document;
    file->pages = std::move(pages);

    for (const auto &page : file->pages) {
        // Normalises the whole page before its masters are filed and before conversion, where a
        // group compares its children's constraints with 9.
        page->tirratizeResizingConstraints();
        // QHash::insert replaces the value of an existing key, so of two masters with one
        // identifier the one met last wins.
        for (const auto &master : page->allSymbolsMasters()) file->symbolForID.insert(master->symbolID, master);
    }
    // A library's master replaces a page's master of the same identifier.
    for (const auto &master : document->allSymbolMasters()) file->symbolForID.insert(master->symbolID, master);
    // The last insert wins here too: the document's own styles go in first and the library copies
    // after them, so swapping the two loops would change which style a shared identifier gives.
    for (const auto &shared : document->layerStyles->objects) file->styleForID.insert(shared->do_objectID, shared->value);
    for (const auto &foreign : document->foreignLayerStyles)
        file->styleForID.insert(foreign->localSharedStyle->do_objectID, foreign->localSharedStyle->value);
    for (const auto &shared : document->layerTextStyles->objects) file->textStyleForID.insert(shared->do_objectID, shared->value);
    return file;
}

KesSceneArray SketchImporter::scenesFromURL(const QString &path, long *compatibilityVersion, QStringList *warnings, SketchErrorPtr *error)
{
    QString failure;
    // A file that is no readable archive reads as one without files.
    return scenesFromArchive(KesZipArchive::openFile(path, &failure), path, compatibilityVersion, warnings, error);
}

KesSceneArray SketchImporter::scenesFromData(const QByteArray &bytes, long *compatibilityVersion, QStringList *warnings, SketchErrorPtr *error)
{
    QString failure;
    return scenesFromArchive(KesZipArchive::openData(bytes, &failure), QString(), compatibilityVersion, warnings, error);
}

KesSceneArray SketchImporter::scenesFromArchive(std::shared_ptr<KesZipArchive> archive, const QString &path, long *compatibilityVersion,
                                                QStringList *warnings, SketchErrorPtr *error)
{
    // Cleared here and filled only at the end, so a failed import hands back no warnings.
    if (warnings) warnings->clear();
    if (compatibilityVersion) *compatibilityVersion = -1;
    // One importer serves both the reading and the conversion, so warnings from either end up in
    // one list.
    SketchImporter importer;
    const SketchFilePtr file = sketchFileFromArchive(std::move(archive), compatibilityVersion, importer, error);
    if (!file) return {};
    importer.setSketchFileURL(path);
    importer.setTemporaryFileURL(file->temporaryFileURL);
    // The maps have to be in the importer before the pages are converted, since conversion gets
    // the importer and not the file.
    importer.setSymbolForID(file->symbolForID);
    importer.setStyleForID(file->styleForID);
    importer.setTextStyleForID(file->textStyleForID);

    // Each page's scenes 600 points to the right of the previous page's.
    KesSceneArray scenes;
    // Moves along x alone: a first page 1000 wide puts the second at 1600, and a second page 400
    // wide puts the third at 2600.
    cg::Point origin(0, 0);
    for (const auto &page : file->pages) {
        // Local, so that a failure is seen even when the caller passed no error pointer; one
        // failed page drops the scenes gathered so far.
        SketchErrorPtr pageError;
        KesSceneArray pageScenes = page->KesScenesWithOrigin(origin, importer, &pageError);
        if (pageError) {
            if (error) *error = pageError;
            return {};
        }
        const cg::Rect bounds = boundsOfKesScenes(pageScenes);
        // Null bounds count as width 0, so such a page still takes up the gap of 600; a width that
        // is no real number leaves the origin where it was.
        const double width = bounds.isNull() ? 0 : bounds.size.width;
        if (KesIsReal(width)) origin.x += width + 600;
        for (auto &scene : pageScenes) scenes.push_back(std::move(scene));
    }
    if (warnings) *warnings = importer.warnings();
    return scenes;
}
