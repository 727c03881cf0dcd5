#pragma once
// One import of a Sketch document: handed to every record parser and every
// conversion, it holds what they share. The maps from symbol and shared-style
// identifiers to their records, the names handed out so far (scene names
// unique within the import, layer names unique per scene name), the image
// resources by the path of their file, the distinct warning texts in the
// order first raised, and, for a file, the archive every read goes through.
//
// A document is read in memory: the archive's entries are inflated when a
// page, document.json or image is asked for, and nothing is written to disk,
// so nothing of a designer's document is left behind in a shared folder. A
// path built from the document (a page identifier, an image reference) that
// would lead outside the archive is refused as a Format error. A file the
// archive does not hold, and an archive refused or damaged, read as a
// missing file.
//
// Layers whose names end in "flatten" would be rendered into pictures by the
// Sketch application's command-line tool. That tool does not exist on this
// system and is not looked for: imageDataForSketchLayerWithID answers the
// missing-tool error at once, and such layers are converted normally.
//
// Texts are measured by the importer's text measurer, the platform's text
// layout unless one is handed in.

#include "sketch/SketchForward.h"

#include "model/KesScene.h"
#include "platform/geometry/CGGeometry.h"
#include "values/KesImageResource.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <optional>

class KesZipArchive;
class SketchTextMeasurer;

class SketchImporter {
public:
    SketchImporter();
    ~SketchImporter();
    SketchImporter(const SketchImporter &) = delete;
    SketchImporter &operator=(const SketchImporter &) = delete;

    // ---- entries
    // The scenes of a .sketch file; the compatibility version read from its
    // meta.json (-1 when there is none), the warnings and the error are handed
    // out. On failure the result is empty and the error set.
    static KesSceneArray scenesFromURL(const QString &path, long *compatibilityVersion, QStringList *warnings, SketchErrorPtr *error);
    // Reads a file, or the bytes of one, into its record with the maps.
    static SketchFilePtr sketchFileFromURL(const QString &path, long *compatibilityVersion, SketchImporter &importer, SketchErrorPtr *error);
    static SketchFilePtr sketchFileFromData(const QByteArray &bytes, long *compatibilityVersion, SketchImporter &importer, SketchErrorPtr *error);
    // The scenes of the bytes of a .sketch file, read in memory with the
    // steps of scenesFromURL; nothing is written anywhere.
    static KesSceneArray scenesFromData(const QByteArray &bytes, long *compatibilityVersion, QStringList *warnings, SketchErrorPtr *error);
    // Sketch pasteboard data (its JSON, already unwrapped): the artboards as
    // scenes at their own positions and the other top-level layers loose,
    // both versions (-1 when absent, handed out before any check), the
    // warnings and the error.
    static void getScenes(KesSceneArray *scenes, KesLayerArray *layers, long *pasteboardVersion, long *modelVersion, QStringList *warnings,
                          SketchErrorPtr *error, const QByteArray &pasteboardJSONData);
    static SketchPasteboardPtr sketchPasteboardFromJSONObject(const KesObjectPtr &json, long *modelVersion, long *pasteboardVersion,
                                                             SketchImporter &importer, SketchErrorPtr *error);
    // The first page of a PDF (its bytes) as an image of its crop box's size
    // at one pixel per point, turned upright; nothing when it cannot be
    // opened, has no page or is too large to draw.
    static cg::ImagePtr CGImageFromPDFData(const QByteArray &bytes);
    // The union of the scenes' frames, from the null rectangle.
    static cg::Rect boundsOfKesScenes(const KesSceneArray &scenes);

    // ---- the archive
    // The archive of the file being read (the folder every file is read from);
    // nil for pasteboard data.
    const std::shared_ptr<KesZipArchive> &temporaryFileURL() const { return m_archive; }
    void setTemporaryFileURL(std::shared_ptr<KesZipArchive> archive) { m_archive = std::move(archive); }
    const QString &sketchFileURL() const { return m_sketchFileURL; }
    void setSketchFileURL(const QString &path) { m_sketchFileURL = path; }
    // One file of the archive as JSON: kind 1 "%@ file is missing from Sketch
    // document." when it cannot be read, kind 0 with the reader's description
    // when it is no JSON, kind 2 when the path leads outside the archive.
    KesObjectPtr jsonObjectForURL(const QString &path, SketchErrorPtr *error);

    // ---- services of the parsers and conversions
    void addWarning(const QString &warning);
    const QStringList &warnings() const { return m_warnings; }
    bool canRenderLayersBySketch() const { return !m_sketchFileURL.isEmpty(); }
    // Never data: there is no command-line renderer here (kind 5).
    std::optional<QByteArray> imageDataForSketchLayerWithID(const QString &layerID, SketchErrorPtr *error);

    SketchSymbolMasterPtr symbolForID(const QString &symbolID) const;
    SketchStylePtr styleForID(const QString &styleID) const;
    SketchStylePtr textStyleForID(const QString &styleID) const;
    void setSymbolForID(QHash<QString, SketchSymbolMasterPtr> map) { m_symbolForID = std::move(map); }
    void setStyleForID(QHash<QString, SketchStylePtr> map) { m_styleForID = std::move(map); }
    // Nil (no map at all) for pasteboard data.
    void setTextStyleForID(std::optional<QHash<QString, SketchStylePtr>> map) { m_textStyleForID = std::move(map); }
    const std::optional<QHash<QString, SketchStylePtr>> &textStyleMap() const { return m_textStyleForID; }

    // How texts are measured: the platform's text layout unless replaced.
    const std::shared_ptr<const SketchTextMeasurer> &textMeasurer() const { return m_textMeasurer; }
    void setTextMeasurer(std::shared_ptr<const SketchTextMeasurer> measurer) { m_textMeasurer = std::move(measurer); }

    QString availableSceneNameForProposedSceneName(const QString &proposedName);
    QString availableLayerNameForProposedLayerName(const QString &proposedName, const QString &sceneName);

    void addKesImageResource(const KesImageResourcePtr &resource, const QString &ref);
    // The resource of an image file of the archive, read and cached on first
    // use; nil for pasteboard data (no archive) and for a file that is
    // missing, empty or unreadable. PDF files are drawn (CGImageFromPDFData).
    KesImageResourcePtr KesImageResourceForRef(const QString &ref);
    // A reference that carried embedded data; one without is a programming error.
    void addOriginalDataReference(const SketchFileReferencePtr &fileReference);
    const std::vector<SketchFileReferencePtr> &originalDataReferences() const { return m_originalDataReferences; }

    // ---- bounds of symbol expansion and of the import's size
    static constexpr long kMaxNestedInstances = 64;
    static constexpr long kMaxLayers = 250000;
    bool isExpandingSymbol(const SketchSymbolMaster *master) const;
    long symbolExpansionDepth() const { return long(m_expanding.size()); }
    void beginExpandingSymbol(const SketchSymbolMaster *master) { m_expanding.push_back(master); }
    void endExpandingSymbol() { m_expanding.pop_back(); }
    // Counts layers converted; false with the Format error once the import
    // passes kMaxLayers.
    bool countConvertedLayers(long count, SketchErrorPtr *error);

private:
    static KesSceneArray scenesFromArchive(std::shared_ptr<KesZipArchive> archive, const QString &path, long *compatibilityVersion, QStringList *warnings,
                                           SketchErrorPtr *error);
    static SketchFilePtr sketchFileFromArchive(std::shared_ptr<KesZipArchive> archive, long *compatibilityVersion, SketchImporter &importer,
                                               SketchErrorPtr *error);

    QSet<QString> m_takenSceneNames;
    QHash<QString, QSet<QString>> m_takenLayerNamesForSceneName;
    // Per scene name and name stem, the first number after the stem not yet
    // known to be taken: names are only ever added, so every number below it
    // stays taken, and a document of thousands of layers named alike is not
    // searched from 2 again for each of them.
    QHash<QString, QHash<QString, long>> m_nextNumberForStemForSceneName;
    QHash<QString, KesImageResourcePtr> m_imageResourceForRef;
    QString m_sketchFileURL;
    std::shared_ptr<KesZipArchive> m_archive;
    QHash<QString, SketchSymbolMasterPtr> m_symbolForID;
    QHash<QString, SketchStylePtr> m_styleForID;
    std::optional<QHash<QString, SketchStylePtr>> m_textStyleForID;
    QStringList m_warnings;
    QSet<QString> m_warningSet;
    std::vector<SketchFileReferencePtr> m_originalDataReferences;
    std::shared_ptr<const SketchTextMeasurer> m_textMeasurer;
    std::vector<const SketchSymbolMaster *> m_expanding;
    long m_convertedLayers = 0;
};
