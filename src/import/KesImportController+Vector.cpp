// The paths of vector and Sketch content: Sketch documents and pasteboard
// data through the Sketch role, SVG through its conversion into PDF, and PDF
// (with Illustrator) one page after another, each page in its own turn of
// the main queue so that the progress sheet redraws and Cancel is heard
// between pages.

#include "import/KesImportController.h"

#include "import/KesSketchImportProvider.h"
#include "import/KesVectorImportSteps.h"

#include "PDF/VVPDFDocument.h"
#include "editor/KesContext.h"
#include "editor/KesUsageEvents.h"
#include "foundation/KesOperationQueue+Delay.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "platform/compression/KesCompressionStream.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/pdf/CGPDFDocument.h"
#include "values/KesNumber.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>

namespace {

// The header of Sketch pasteboard data, never read.
constexpr qsizetype kSketchPasteboardHeaderBytes = 12;
// What a compressed SVG may inflate to.
constexpr std::size_t kSVGInflatedBytes = std::size_t(64) << 20;

// Wraps Qt strings as objects, the form in which the log's %@ and the usage events' dictionaries
// take a list. An empty list gives an empty array.
ns::ArrayPtr arrayOfStrings(const QStringList &strings)
{
    ns::Array::Storage objects;
    for (const QString &string : strings) objects.push_back(ns::String::string(string));
    return ns::Array::arrayWithObjects(std::move(objects));
}

// The name a message gives a file: its last path component, else the
// object's name, else the format's.
QString fileNameForMessages(const QUrl &URL, const QString &name, const QString &fallback)
{
    if (URL.isValid() && !URL.fileName().isEmpty()) return URL.fileName();
    if (!name.isEmpty()) return name;
    return fallback;
}

} // namespace

// The info text appears only for kinds 3 and 4 and for kinds without a case of their own; the
// other messages leave it out. Kinds 0 and 1 read the same to the user.
QString KesImportController::sketchDocumentErrorMessage(long kind, const QString &fileName, const QString &info)
{
    switch (kind) {
    case 0:
    case 1: return KesFormat("Could not import %@. Sketch document is damaged.", fileName);
    case 2: return KesFormat("Could not import %@. Invalid Sketch document format.", fileName);
    case 3:
    case 4: return KesFormat("Could not import %@. %@", fileName, info);
    case 5:
        return KesFormat("Could not import %@ because Sketch.app required to import the document could not be found. Please place Sketch.app into "
                         "your Applications folder.",
                         fileName);
    default: return KesFormat("Could not import %@ because Sketch Tool returned error: %@", fileName, info);
    }
}

// Sorts the kinds exactly as the document messages do, but has no file to name. A new kind needs a
// case in both, or it falls to the Sketch Tool wording.
QString KesImportController::sketchPasteboardErrorMessage(long kind, const QString &info)
{
    switch (kind) {
    case 0:
    case 1: return QStringLiteral("Could not import. Sketch pasteboard is damaged.");
    case 2: return QStringLiteral("Could not import. Invalid Sketch pasteboard format.");
    case 3:
    case 4: return KesFormat("Could not import. %@", info);
    case 5:
        return QStringLiteral("Could not import because Sketch.app required to import the pasteboard could not be found. Please place Sketch.app "
                              "into your Applications folder.");
    default: return KesFormat("Could not import because Sketch Tool returned error: %@", info);
    }
}

// ---- Sketch

void KesImportController::addSketchScenes(const std::vector<KesScenePtr> &scenes)
{
    KesSceneArray named;
    named.reserve(scenes.size());
    for (const KesScenePtr &scene : scenes) named.push_back(scene->replacingName(availableSceneName(scene->name())));
    addScenes(named);
}

// Runs to its end within the call. Failure and success each report once and then call
// finishedImportingContentObject once, so an added exit has to do the same.
void KesImportController::beginImportingSketchDocument(const KesContentObjectPtr &object)
{
    const std::shared_ptr<KesSketchImportProvider> provider = KesInstalled<KesSketchImportProvider>::current();
    const QUrl URL = object->URL();
    KesSketchImportResult result;
    // A missing importer is written into the result as a failure, so that the one failure branch
    // below logs, counts and reports it like the importer's own errors.
    if (!provider) {
        result.failed = true;
        result.errorKind = 1;
        result.errorInfo = QStringLiteral("No Sketch importer is installed.");
    } else if (URL.isLocalFile()) {
        result = provider->scenesFromURL(URL.toLocalFile());
    } else {
        // Data without a file is read in memory: nothing of it is written to
        // a shared folder.
        result = provider->scenesFromData(object->readData());
    }
    // Returns before any scene is added, so scenes in a failed result are not used.
    if (result.failed) {
        const QString fileName = fileNameForMessages(URL, object->name(), QStringLiteral("Sketch document"));
        KesLog("Sketch Import Error: %@", result.errorInfo);
        // The info quotes the document's own values: it stays in the local log.
        KesSendUsageEvent(QStringLiteral("sketch_import_error"),
                          ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("kind")), ns::Number::numberWithInteger(result.errorKind)},
                                                               {ns::String::string(QStringLiteral("compatibilityVersion")),
                                                                ns::Number::numberWithInteger(result.compatibilityVersion)}}));
        addImportError(KesImportError::errorWithURL(URL, sketchDocumentErrorMessage(result.errorKind, fileName, result.errorInfo)));
        return finishedImportingContentObject();
    }
    addSketchScenes(result.scenes);
    // The warnings are a typed list of strings: there is nothing of their
    // kinds left to check.
    if (!result.warnings.isEmpty()) KesLog("Sketch Import Warnings: %@", arrayOfStrings(result.warnings));
    KesSendUsageEvent(QStringLiteral("sketch_import_success"),
                      ns::Dictionary::dictionaryWithPairs({{ns::String::string(QStringLiteral("warnings")), arrayOfStrings(result.warnings)},
                                                           {ns::String::string(QStringLiteral("compatibilityVersion")),
                                                            ns::Number::numberWithInteger(result.compatibilityVersion)}}));
    finishedImportingContentObject();
}

// Cuts off the header, decompresses the rest and hands the JSON to the importer. Unlike a
// document, the pasteboard may bring loose layers besides scenes, and both are added.
void KesImportController::beginImportingSketchPasteboardData(const QByteArray &data)
{
    const std::shared_ptr<KesSketchImportProvider> provider = KesInstalled<KesSketchImportProvider>::current();
    KesSketchImportResult result;
    std::optional<QByteArray> json;
    // Shorter than its header, or a stream that does not decompress: damaged.
    if (provider && data.size() >= kSketchPasteboardHeaderBytes) json = provider->decompressUsingLZFSE(data.mid(kSketchPasteboardHeaderBytes));
    // Failures before the JSON stage get the same shape as the importer's own, so the code below
    // needs one error path only. Exactly 12 bytes pass the length test and leave an empty
    // remainder for the decompressor to judge.
    if (!json) {
        result.failed = true;
        result.errorKind = 0;
        result.errorInfo = provider ? QStringLiteral("The pasteboard data does not decompress.") : QStringLiteral("No Sketch importer is installed.");
    } else {
        result = provider->scenesFromPasteboardJSONData(*json);
    }
    // Builds the payload that both events share around the entries given first. It holds the
    // result by reference and reads the versions when called, so call it only once the result is
    // filled in. The shared keys are set last and would replace an entry of the same name.
    const auto versions = [&result](std::initializer_list<std::pair<KesObjectPtr, KesObjectPtr>> first) {
        auto dictionary = ns::MutableDictionary::dictionary();
        for (const auto &[key, value] : first) dictionary->setObject(value, key);
        dictionary->setObject(ns::Number::numberWithBool(true), QStringLiteral("pasteboard"));
        dictionary->setObject(ns::Number::numberWithInteger(result.modelVersion), QStringLiteral("modelVersion"));
        dictionary->setObject(ns::Number::numberWithInteger(result.pasteboardVersion), QStringLiteral("pasteboardVersion"));
        return dictionary->copy();
    };
    if (result.failed) {
        KesLog("Sketch Pasteboard Import Error: %@", result.errorInfo);
        KesSendUsageEvent(QStringLiteral("sketch_pasteboard_import_error"),
                          versions({{ns::String::string(QStringLiteral("kind")), ns::Number::numberWithInteger(result.errorKind)}}));
        addImportError(KesImportError::errorWithURL(QUrl(), sketchPasteboardErrorMessage(result.errorKind, result.errorInfo)));
        return finishedImportingContentObject();
    }
    addSketchScenes(result.scenes);
    // Scenes go in before layers, and each layer's free name is asked for just before that layer
    // is added.
    for (const KesLayerPtr &layer : result.layers) addLayer(layer->replacingName(availableLayerName(layer->name())), false);
    if (!result.warnings.isEmpty()) KesLog("Sketch Import Warnings: %@", arrayOfStrings(result.warnings));
    KesSendUsageEvent(QStringLiteral("sketch_pasteboard_import_success"),
                      versions({{ns::String::string(QStringLiteral("warnings")), arrayOfStrings(result.warnings)}}));
    finishedImportingContentObject();
}

// ---- SVG

void KesImportController::beginImportingSVGData(const QByteArray &data, const QString &name, const QUrl &URL)
{
    // Two names with different uses: documentName goes to what is imported, fileName to messages.
    // With an empty name and a URL ending in logo.svg, they are "SVG" and "logo.svg".
    const QString documentName = name.isEmpty() ? QStringLiteral("SVG") : name;
    const QString fileName = fileNameForMessages(URL, name, QStringLiteral("SVG"));
    // Captures the URL and the file name by reference, so it may be used only until this method
    // returns. The conversion callback below holds copies instead and spells out the same error
    // itself.
    const auto damaged = [this, &URL, &fileName] {
        addImportError(KesImportError::errorWithURL(URL, KesFormat("Could not import %@. SVG document is damaged.", fileName)));
        finishedImportingContentObject();
    };
    QByteArray bytes = data;
    // ".svgz" files carry the SVG text gzipped.
    if (KesIsGzipData(bytes)) {
        // The limit is 64 times 1,048,576, or 67,108,864 bytes. It keeps a small compressed file
        // from claiming unbounded memory, and a failed inflation ends as a damaged document.
        std::optional<QByteArray> inflated = KesGzipInflate(bytes, kSVGInflatedBytes);
        if (!inflated) return damaged();
        bytes = std::move(*inflated);
    }
    // Bytes that are not valid UTF-8 do not stop the import here: the decoder puts replacement
    // characters in their place, and the conversion decides whether the text is usable.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString string = decoder.decode(bytes);
    // The callback owns a reference to the controller, so the controller outlives the conversion
    // even if that ends after this method has returned.
    const std::shared_ptr<KesImportController> self = shared_from_this();
    KesVectorImportSteps::convertSVGString(string, [self, documentName, fileName, URL](const std::optional<QByteArray> &pdfData) {
        // A failed conversion and a PDF that cannot be opened both leave the document null and
        // share one message.
        VVPDFDocumentPtr document = pdfData ? VVPDFDocument::documentWithData(*pdfData) : nullptr;
        if (!document) {
            self->addImportError(KesImportError::errorWithURL(URL, KesFormat("Could not import %@. SVG document is damaged.", fileName)));
            return self->finishedImportingContentObject();
        }
        // From here the PDF path is in charge of finishing the content object; calling
        // finishedImportingContentObject here as well would finish it twice.
        self->beginImportingPDFDocument(document, documentName, fileName, URL);
    });
}

// ---- PDF

void KesImportController::beginImportingPDFData(const QByteArray &data, const QString &name, const QUrl &URL)
{
    const QString fileName = fileNameForMessages(URL, name, QStringLiteral("PDF"));
    const VVPDFDocumentPtr document = VVPDFDocument::documentWithData(data);
    if (!document) {
        // Asked only after opening has failed, and only to choose the wording: a password and
        // damage end the import alike.
        const bool password = cg::PDFDocument::dataNeedsPassword(data);
        addImportError(KesImportError::errorWithURL(URL, KesFormat(password ? "Could not import %@. PDF document is protected by a password."
                                                                            : "Could not import %@. PDF document is damaged.",
                                                                   fileName)));
        return finishedImportingContentObject();
    }
    // The name goes on as it came, even when empty, so that the document's own title can stand in
    // for it.
    beginImportingPDFDocument(document, name, fileName, URL);
}

// Settles the name and the progress share, then starts the chain of pages at index 0. The name is
// the one given, else the document's title, else "PDF"; the SVG path always gives one, so a title
// is not consulted there.
void KesImportController::beginImportingPDFDocument(const VVPDFDocumentPtr &document, const QString &name, const QString &fileName, const QUrl &URL)
{
    QString documentName = name;
    if (documentName.isEmpty() && document->title()) documentName = *document->title();
    if (documentName.isEmpty()) documentName = QStringLiteral("PDF");
    const std::size_t count = document->pages().size();
    // The whole document counts as one unit of the current progress, split over its pages: with
    // four pages, each advances that unit by a quarter.
    const KesProgressPtr pageProgress = m_currentProgress->childForWork(1, double(count));
    importPDFPage(document, 0, documentName, fileName, URL, pageProgress);
}

// Imports one page and queues itself for the next index. The call that finds no page left, or a
// cancelled import, closes the chain, so the content object is finished once however many pages
// there are.
void KesImportController::importPDFPage(const VVPDFDocumentPtr &document, std::size_t index, const QString &documentName, const QString &fileName,
                                        const QUrl &URL, const KesProgressPtr &pageProgress)
{
    const std::vector<VVPDFPagePtr> &pages = document->pages();
    // Checked before the page is touched, which also covers a document without pages. After a
    // Cancel the progress is still finished and the object still reported as done; pages already
    // added are not taken back here.
    if (index >= pages.size() || m_isCancelled) {
        pageProgress->finish();
        return finishedImportingContentObject();
    }
    const VVPDFPagePtr &page = pages[index];
    const cg::Rect bounds = page->bounds();
    // The taken names are asked for again on each page, since the pages before it may have added
    // layers or scenes.
    const KesLayerPtr converted = KesVectorImportSteps::layerOfPDFPage(page, takenNames());
    // A page whose content could not all be read still brings what was read,
    // and the designer is told.
    for (const VVPDFIssuePtr &issue : page->internalIssues()) {
        // Only parse failures reach the user, one error for each; issues of other types are passed
        // over without a message.
        if (issue->type() == VVPDFIssueTypeParseFailure)
            addImportError(KesImportError::errorWithURL(URL, KesFormat("Could not import all of %@. ", fileName) + issue->message()));
    }
    // The page count is added only when there is more than one page: page 2 of a three-page
    // "Flyer" becomes "Flyer (Page 2 of 3)", while a single page is just "Flyer". The number comes
    // from the page itself, not from the index.
    const QString pageName = pages.size() > 1 ? documentName + KesFormat(" (Page %lu of %lu)", static_cast<unsigned long>(page->number()),
                                                                          static_cast<unsigned long>(pages.size()))
                                              : documentName;
    // A page that gives no layer adds nothing, but the import still goes on to the next one.
    if (converted) {
        // Into an existing scene the page arrives as one layer holding its content. As a new
        // scene, that outer layer is dropped and its sublayers become the scene's own layers.
        if (m_prefersCreatingLayers) {
            addLayer(converted->replacingName(availableLayerName(pageName)), true);
        } else {
            KesLayerArray sublayers;
            for (const KesLayerPtr &sublayer : converted->sublayers()) {
                auto changes = ns::MutableDictionary::dictionary();
                // Moves a sublayer from page coordinates to a scene that starts at zero. With a
                // page origin of (10, 20), a sublayer at left 15 and top 50 lands at left 5 and
                // top 30. An attribute that is missing or not a number gets no entry, so it stays
                // as it was.
                const auto reduce = [&](const QString &attribute, double by) {
                    if (const auto value = kes_cast<KesNumber>(sublayer->attributeValueForName(attribute)))
                        changes->setObject(KesNumber::numberWithValue(value->doubleValue() - by), attribute);
                };
                reduce(QStringLiteral("left"), bounds.origin.x);
                reduce(QStringLiteral("top"), bounds.origin.y);
                sublayers.push_back(sublayer->changingAttributes(changes->copy()));
            }
            // The size is the page's, not that of its content, so empty margins are kept.
            addSceneAndSelect(KesScene::sceneWithName(availableSceneName(pageName), cg::Rect(0, 0, bounds.size.width, bounds.size.height), sublayers));
        }
    }
    // Counted for every page handled, converted or not; otherwise the progress would lag behind
    // after an empty page.
    pageProgress->advanceWorkBy(1);
    // The next page in a later turn, so that the progress sheet redraws and
    // a Cancel pressed meanwhile is heard before it.
    const std::shared_ptr<KesImportController> self = shared_from_this();
    // Everything is captured by value because this call has returned by the time the block runs.
    // The captured document also keeps the page list alive between turns.
    KesPerformOnMainQueue([self, document, index, documentName, fileName, URL, pageProgress] {
        // After the last page this passes an index equal to the page count, and that extra turn
        // does the finishing.
        self->importPDFPage(document, index + 1, documentName, fileName, URL, pageProgress);
    });
}
