#pragma once
// The entry of every import of outside content into a document: files
// dropped or opened, and data pasted. The controller takes the content
// objects, imports them one after another into a model of its own (the import
// model) and hands that model and one combined error to the completion. It
// chooses the importer of each object by type identifier and content type,
// places and names what comes in (new scenes in rows of ten, new layers
// stacked 10 points apart), keeps the progress tree and stops at the next
// object after a cancel.
//
// The import model starts as one scene "Imported Layers" at (0, 0, 1, 1)
// without layers: layers made by the importers go into its root layer,
// scenes made by them follow it. When the import is over that scene shrinks
// to its layers' bounds (the layers moved to start at (0, 0)); a model that
// gained nothing is handed on as null.
//
// Each object starts in its own turn of the main queue, so the progress
// sheet updates between objects and the completion always comes after
// beginImportingAllObjectsWithCompletion has returned. Main thread only.
//
// An object whose picture or movie cannot be read adds an error naming it
// and the others still import; an object of any other type, and text that
// does not decode, is skipped without one. Sketch documents, Sketch
// pasteboard data, SVG and PDF (with Illustrator) have paths of their own:
// a damaged, hostile or too new file adds one error naming it, and the
// other objects still import. A PDF's pages import one per turn of the main
// queue, and a cancel takes effect between pages.

#include "controls/core/KesProgress.h"
#include "editor/KesImportSession.h"
#include "foundation/KesGeometry2D.h"
#include "model/KesContentObject.h"

#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <optional>

class KesContext;
class VVPDFDocument;
class KesLayer;
class KesModel;
class KesPaint;
class KesScene;
using KesContextPtr = std::shared_ptr<const KesContext>;
using KesLayerPtr = std::shared_ptr<const KesLayer>;
using KesPaintPtr = std::shared_ptr<const KesPaint>;
using KesScenePtr = std::shared_ptr<const KesScene>;
using KesSceneArray = std::vector<KesScenePtr>;

class KesImportController final : public KesImportSession, public std::enable_shared_from_this<KesImportController> {
public:
    // The importer the document is given: one controller per import.
    static KesImportSessionFactory factory();
    static std::shared_ptr<KesImportController> controllerWithContentObjects(const std::vector<KesContentObjectPtr> &contentObjects,
                                                                             bool createLayers);
    KesImportController(std::vector<KesContentObjectPtr> contentObjects, bool createLayers);

    // ---- what the document calls
    // Asserts that no import is running; answers the root progress.
    KesProgressSourcePtr beginImportingAllObjectsWithCompletion(Completion completion) override;
    // While importing: stops at the next object boundary, and the completion
    // is never called. Otherwise nothing.
    void cancel() override;
    // More than one object, more than 10,000,000 bytes, or a vector document.
    bool shouldShowProgress() const override;

    // ---- state
    const std::vector<KesContentObjectPtr> &contentObjects() const { return m_contentObjects; }
    bool prefersCreatingLayers() const { return m_prefersCreatingLayers; }
    bool isImporting() const { return m_isImporting; }
    bool isCancelled() const { return m_isCancelled; }
    const KesProgressPtr &rootProgress() const { return m_rootProgress; }
    const KesProgressPtr &currentProgress() const { return m_currentProgress; }
    // The context over the import model under construction.
    const KesContextPtr &context() const { return m_context; }
    const std::vector<KesImportErrorPtr> &importErrors() const { return m_importErrors; }
    void addImportError(const KesImportErrorPtr &error) { m_importErrors.push_back(error); }

    // ---- choosing the importer
    enum class Path { SketchDocument, SketchPasteboard, SVG, PDF, Video, Image, Text, Skip };
    // The first row that matches, by type identifier and then content type.
    // Text that holds "<svg " goes on to the SVG path once it is decoded.
    static Path pathForContentObject(const KesContentObject &object);
    // The bytes as text in the encoding; nullopt when they are not text in it.
    static std::optional<QString> stringFromData(const QByteArray &data, KesStringEncoding encoding);

    // ---- placing and naming (the paths use these)
    // Appends the scene, selects it and moves it to positionForNewScene as it
    // was before the scene came.
    void addSceneAndSelect(const KesScenePtr &scene);
    // Appends the scenes, moves them together to positionForNewScene as it
    // was before, then selects every scene of the import model.
    void addScenes(const KesSceneArray &scenes);
    // Into the first scene's root layer and its selection; with the offset,
    // "left" and "top" become 10 × the number of layers already there.
    void addLayer(const KesLayerPtr &layer, bool useAutomaticOffset);
    // The first scene at the bottom of the scenes, every tenth scene a new
    // row 20 below them all, the others 20 right of the last scene.
    KesPoint2D positionForNewScene() const;
    // Free names in the import model ("Scene 1", "Layer" for no name).
    QString availableSceneName(const QString &name) const;
    QString availableLayerName(const QString &name) const;
    // The names of every layer of the first scene when layers are made,
    // else the scene names.
    QSet<QString> takenNames() const;
    // The text itself up to 20 characters; else cut after the first word
    // ending at 21–29, or after the character at 20 when no word does.
    static QString nameOfTextLayerFromString(const QString &string);
    // Null when nothing was imported; otherwise the model with the first
    // scene shrunk to its layers.
    KesModelPtr finalizeImportedModel() const;
    // None, the one, or one whose info joins every info with a blank line
    // and whose URL is the one they share (else none).
    static KesImportErrorPtr combineErrorsIntoOne(const std::vector<KesImportErrorPtr> &errors);

    // ---- importing one object; every path ends in finishedImportingContentObject
    void beginImportingContentObject(const KesContentObjectPtr &object);
    void beginImportingImageData(const QByteArray &data, const QString &UTI, const QString &name);
    void beginImportingVideoData(const QByteArray &data, const QString &UTI, const QString &name);
    void continueImportingByCreatingLayerWithPaint(const KesPaintPtr &paint, KesSize2D size, const QString &name);
    void beginImportingString(const QString &string, const QString &name);
    // The paths of vector and Sketch content (KesImportController+Vector.cpp).
    // A Sketch document by its file, or its bytes read in memory.
    void beginImportingSketchDocument(const KesContentObjectPtr &object);
    // Pasteboard data: 12 header bytes, then the LZFSE stream of the JSON.
    void beginImportingSketchPasteboardData(const QByteArray &data);
    // gzip data (".svgz") is inflated first.
    void beginImportingSVGData(const QByteArray &data, const QString &name, const QUrl &URL);
    void beginImportingPDFData(const QByteArray &data, const QString &name, const QUrl &URL);
    void beginImportingPDFDocument(const std::shared_ptr<VVPDFDocument> &document, const QString &name, const QString &fileName, const QUrl &URL);
    // The alerts' texts of the Sketch error kinds 0 to 6.
    static QString sketchDocumentErrorMessage(long kind, const QString &fileName, const QString &info);
    static QString sketchPasteboardErrorMessage(long kind, const QString &info);

    // ---- the run
    void beginImportingNextContentObject();
    void finishedImportingContentObject();
    void finishedImportingAllObjects();
    void cancelledImportingAllObjects();

private:
    void replaceModel(const KesModelPtr &model);
    const KesModelPtr &model() const;
    void addSketchScenes(const KesSceneArray &scenes);
    void importPDFPage(const std::shared_ptr<VVPDFDocument> &document, std::size_t index, const QString &documentName, const QString &fileName,
                       const QUrl &URL, const KesProgressPtr &pageProgress);
    // Clears what the run held; answers the root progress, still to finish.
    KesProgressPtr endImport();

    std::vector<KesContentObjectPtr> m_contentObjects;
    bool m_prefersCreatingLayers;
    bool m_isImporting = false;
    bool m_isCancelled = false;
    KesProgressPtr m_rootProgress;
    KesProgressPtr m_currentProgress;
    std::vector<KesContentObjectPtr> m_objectsToImport;
    KesContextPtr m_context;
    std::vector<KesImportErrorPtr> m_importErrors;
    Completion m_completionHandler;
};
