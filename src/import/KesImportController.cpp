/*
 * Runs an import as a chain of turns on the main queue and gathers the results in one immutable
 * model, held by m_context and swapped for a new one at each change.
 * beginImportingAllObjectsWithCompletion sets up the run and queues the first turn. Each turn
 * takes one object off m_objectsToImport and hands it to the importer path for its type. That path
 * adds scenes or layers through the placing methods here, then calls
 * finishedImportingContentObject, which queues the next turn. When the list is empty the model is
 * finalized and the errors are joined before endImport clears the state they are read from.
 */
#include "import/KesImportController.h"

#include "editor/KesContext.h"
#include "foundation/KesOperationQueue+Delay.h"
#include "foundation/KesStringAdditions.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/KesAssert.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <algorithm>

namespace {

// Above this many bytes a single object shows the progress sheet.
constexpr qsizetype kLargeObjectBytes = 10000000;
// Scenes per row of imported scenes, and the gap around them.
constexpr std::size_t kScenesPerRow = 10;
constexpr double kSceneSpacing = 20;
// How far each layer dropped into a scene lies from the one before.
constexpr double kLayerOffset = 10;

const QString kImportedLayersSceneName = QStringLiteral("Imported Layers");

bool conformsToAny(const QString &UTI, std::initializer_list<const char *> types)
{
    return std::any_of(types.begin(), types.end(), [&UTI](const char *type) { return kes::conformsToUTI(UTI, QString::fromLatin1(type)); });
}

} // namespace

KesImportSessionFactory KesImportController::factory()
{
    // The lambda captures nothing, so every call builds a fresh controller with its own state.
    return [](const std::vector<KesContentObjectPtr> &contentObjects, bool createLayers) -> KesImportSessionPtr {
        return controllerWithContentObjects(contentObjects, createLayers);
    };
}

std::shared_ptr<KesImportController> KesImportController::controllerWithContentObjects(const std::vector<KesContentObjectPtr> &contentObjects,
                                                                                       bool createLayers)
{
    // The controller must be owned by a shared_ptr, because beginImportingNextContentObject calls
    // shared_from_this, which throws when no shared_ptr owns the object.
    return std::make_shared<KesImportController>(contentObjects, createLayers);
}

KesImportController::KesImportController(std::vector<KesContentObjectPtr> contentObjects, bool createLayers)
    : m_contentObjects(std::move(contentObjects)), m_prefersCreatingLayers(createLayers)
{
}

// ---- what the document calls

bool KesImportController::shouldShowProgress() const
{
    // Several objects settle the answer before any bytes are read.
    if (m_contentObjects.size() > 1) return true;
    if (m_contentObjects.empty() || !m_contentObjects.front()) return false;
    const KesContentObjectPtr &object = m_contentObjects.front();
    // The limit is exclusive: exactly 10,000,000 bytes does not show progress by size alone. The
    // size is tested first, so the bytes are read for a vector document too.
    return object->readData().size() > kLargeObjectBytes || object->contentType() == KesContentType_Document;
}

KesProgressSourcePtr KesImportController::beginImportingAllObjectsWithCompletion(Completion completion)
{
    KES_ASSERT_TEXT(!m_isImporting, "!self.isImporting");
    m_isImporting = true;
    // endImport leaves this flag as it was, so a run after a cancelled one must clear it here.
    m_isCancelled = false;
    // One unit of work per object: three objects give a total of 3.
    m_rootProgress = KesProgress::progressWithTotalWork(double(m_contentObjects.size()));
    m_rootProgress->setTitle(QStringLiteral("Importing"));
    // The context has to exist before addSceneAndSelect, since model() asserts on it.
    m_context = KesContext::emptyContext()->replacingModel(KesModel::empty());
    m_completionHandler = std::move(completion);
    // This scene must come first: addLayer, availableLayerName, takenNames and
    // finalizeImportedModel all take the scene at index 0 as the home of loose layers.
    addSceneAndSelect(KesScene::sceneWithName(kImportedLayersSceneName, cg::Rect(0, 0, 1, 1), {}));
    // The run consumes this copy, so contentObjects() still answers the full list.
    m_objectsToImport = m_contentObjects;
    // The caller may drop its reference once the completion has come; the
    // queued turns keep the controller until then.
    const KesProgressPtr root = m_rootProgress;
    beginImportingNextContentObject();
    return root;
}

void KesImportController::cancel()
{
    // Only sets a flag. The next queued turn reads it and ends the run, so an importer already at
    // work is not interrupted from here.
    if (m_isImporting) m_isCancelled = true;
}

// ---- the run

void KesImportController::beginImportingNextContentObject()
{
    const std::shared_ptr<KesImportController> self = shared_from_this();
    KesPerformOnMainQueue([self] {
        // Tested before the empty list, so a cancel during the last object also ends the run
        // without the completion.
        if (self->m_isCancelled) return self->cancelledImportingAllObjects();
        if (self->m_objectsToImport.empty()) return self->finishedImportingAllObjects();
        // Copies the pointer, because the erase below would leave a reference to the front element
        // pointing at something else.
        const KesContentObjectPtr object = self->m_objectsToImport.front();
        self->m_objectsToImport.erase(self->m_objectsToImport.begin());
        self->beginImportingContentObject(object);
    });
}

// Each path must come here exactly once per object. Without the call no further turn is queued and
// the run never ends; a second call would start a second chain over the same list.
void KesImportController::finishedImportingContentObject()
{
    if (m_currentProgress) m_currentProgress->finish();
    m_currentProgress = nullptr;
    beginImportingNextContentObject();
}

void KesImportController::finishedImportingAllObjects()
{
    // The model and the error are taken before endImport, which clears both the context and the
    // error list.
    const KesModelPtr model = finalizeImportedModel();
    const KesImportErrorPtr error = combineErrorsIntoOne(m_importErrors);
    const Completion completion = std::move(m_completionHandler);
    const KesProgressPtr root = endImport();
    // The run is already closed here, so the completion may begin another import on this
    // controller without tripping the assertion. The root finishes through the local pointer,
    // whatever m_rootProgress holds by then.
    if (!m_isCancelled && completion) completion(model, error);
    if (root) root->finish();
}

void KesImportController::cancelledImportingAllObjects()
{
    // The import model, the errors and the completion are dropped unused, but the root progress
    // still finishes so that it does not stay open.
    if (const KesProgressPtr root = endImport()) root->finish();
}

KesProgressPtr KesImportController::endImport()
{
    const KesProgressPtr root = m_rootProgress;
    m_context = nullptr;
    m_objectsToImport.clear();
    m_isImporting = false;
    m_rootProgress = nullptr;
    m_currentProgress = nullptr;
    m_importErrors.clear();
    m_completionHandler = nullptr;
    return root;
}

// ---- choosing the importer

KesImportController::Path KesImportController::pathForContentObject(const KesContentObject &object)
{
    // Order matters: identifiers win over the content type, so an object with an SVG identifier
    // takes the SVG path even when its content type is image or text.
    const QString &UTI = object.UTI();
    if (conformsToAny(UTI, {"com.bohemiancoding.sketch.drawing.single"})) return Path::SketchDocument;
    if (conformsToAny(UTI, {"com.bohemiancoding.sketch.v3"})) return Path::SketchPasteboard;
    if (conformsToAny(UTI, {"public.svg-image"})) return Path::SVG;
    if (conformsToAny(UTI, {"com.adobe.pdf", "com.adobe.illustrator.ai-image"})) return Path::PDF;
    switch (object.contentType()) {
    case KesContentType_Video: return Path::Video;
    case KesContentType_Image: return Path::Image;
    case KesContentType_Text: return Path::Text;
    // KesContentType_Document lands here too, so a document that matches none of the identifiers
    // above is skipped.
    default: return Path::Skip;
    }
}

void KesImportController::beginImportingContentObject(const KesContentObjectPtr &object)
{
    // Made before the null check, so that a null object also has a child progress to finish.
    m_currentProgress = m_rootProgress->childForWork(1, 1);
    if (!object) return finishedImportingContentObject();
    // Pasted data has no name; the paths choose their own.
    const QString name = object->name().isEmpty() ? QString() : object->name();
    const QString &UTI = object->UTI();
    switch (pathForContentObject(*object)) {
    case Path::SketchDocument: return beginImportingSketchDocument(object);
    case Path::SketchPasteboard: return beginImportingSketchPasteboardData(object->readData());
    case Path::SVG: return beginImportingSVGData(object->readData(), name, object->URL());
    case Path::PDF: return beginImportingPDFData(object->readData(), name, object->URL());
    case Path::Video: return beginImportingVideoData(object->readData(), UTI, name);
    case Path::Image: return beginImportingImageData(object->readData(), UTI, name);
    // The search text ends in a space, so "<svg width=..." goes to the SVG path while a bare
    // "<svg>" is imported as plain text.
    case Path::Text: {
        const std::optional<QString> string = stringFromData(object->readData(), KesContentObject::bestStringEncodingFromUTI(UTI));
        if (!string) return finishedImportingContentObject();
        // The SVG path reads UTF-8, whatever encoding the text was pasted in.
        if (string->contains(QStringLiteral("<svg "))) return beginImportingSVGData(string->toUtf8(), name, object->URL());
        return beginImportingString(*string, name);
    }
    case Path::Skip: return finishedImportingContentObject();
    }
}

// ---- placing and naming

const KesModelPtr &KesImportController::model() const
{
    // The reference answered belongs to the current context. replaceModel swaps that context, so
    // call model() again after each change instead of holding on to the reference.
    KES_ASSERT(m_context != nullptr && m_context->model() != nullptr, "An import is running");
    return m_context->model();
}

void KesImportController::replaceModel(const KesModelPtr &model)
{
    KES_ASSERT(model != nullptr);
    m_context = m_context->replacingModel(model);
}

KesPoint2D KesImportController::positionForNewScene() const
{
    // The count includes the starting scene, so that scene and nine single additions fill the
    // first row. With 10 scenes ending at y = 500 the next goes to (0, 520); if that one is 300
    // wide, the one after goes to (320, 520).
    const KesSceneArray &scenes = model()->scenes();
    const cg::Rect bounds = model()->scenesBoundsWithoutContext();
    if (scenes.empty()) return {0, bounds.maxY()};
    if (scenes.size() % kScenesPerRow == 0) return {0, bounds.maxY() + kSceneSpacing};
    const cg::Rect last = scenes.back()->frameWithoutContext();
    return {last.maxX() + kSceneSpacing, last.origin.y};
}

void KesImportController::addSceneAndSelect(const KesScenePtr &scene)
{
    // Must be read before the scene is appended, or the new scene would count towards the row and
    // the bounds that place it.
    const KesPoint2D position = positionForNewScene();
    KesSceneArray scenes = model()->scenes();
    scenes.push_back(scene);
    const KesModelPtr added = model()->replacingScenes(scenes);
    KesSceneArray selected = added->selectedScenes();
    // Selects the scene as the added model holds it, on top of what was selected before.
    const KesScenePtr appended = added->scenes().back();
    selected.push_back(appended);
    replaceModel(added->replacingSelectedScenes(selected, nullptr, {}, nullptr));
    const KesSceneNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(model())->navigatorToSceneWithIndex(model()->scenes().size() - 1);
    const cg::Rect frame = navigator->scene()->frameWithoutContext();
    // Only the origin changes; the scene keeps its own width and height.
    replaceModel(kes_cast<KesModel>(navigator->replaceFrame(cg::Rect(position.x, position.y, frame.width(), frame.height()), *m_context)));
}

void KesImportController::addScenes(const KesSceneArray &scenes)
{
    // Leaves early so that an empty import does not change the selection.
    if (scenes.empty()) return;
    const KesPoint2D position = positionForNewScene();
    const std::size_t first = model()->scenes().size();
    KesSceneArray all = model()->scenes();
    all.insert(all.end(), scenes.begin(), scenes.end());
    replaceModel(model()->replacingScenes(all));
    // Picks the new scenes out of the new model by index: with 1 scene before and 3 added, these
    // are indices 1 to 3.
    const KesSceneArray added(model()->scenes().begin() + std::ptrdiff_t(first), model()->scenes().end());
    replaceModel(KesModelNavigator::navigatorWithModel(model())->movingScenes(added, position, *m_context));
    replaceModel(KesModelNavigator::navigatorWithModel(model())->selectScenes(model()->scenes()));
}

void KesImportController::addLayer(const KesLayerPtr &layer, bool useAutomaticOffset)
{
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(model())->navigatorToSceneWithIndex(0);
    const KesLayerPtr &root = scene->scene()->rootLayer();
    KesLayerPtr placed = layer;
    if (useAutomaticOffset) {
        // With two layers already there the third gets left = top = 20. These values replace the
        // layer's own position; without the automatic offset that position is kept.
        const double offset = kLayerOffset * double(root->sublayers().size());
        auto changes = ns::MutableDictionary::dictionary();
        changes->setObject(KesNumber::numberWithValue(offset), QStringLiteral("left"));
        changes->setObject(KesNumber::numberWithValue(offset), QStringLiteral("top"));
        placed = placed->changingAttributes(changes);
    }
    KesLayerArray sublayers = root->sublayers();
    sublayers.push_back(placed);
    KesLayerArray selected = root->selectedSublayers();
    selected.push_back(placed);
    // The sublayers are replaced first so that the new selection names a layer the root already
    // holds. Both lists carry the same placed pointer.
    const KesLayerPtr newRoot = root->replacingSublayers(sublayers)->replacingSelectedSublayers(selected, root->editedSublayer());
    replaceModel(kes_cast<KesModel>(scene->replaceRootLayer(newRoot)));
}

QString KesImportController::availableSceneName(const QString &name) const
{
    return model()->availableSceneNameForProposedName(name.isEmpty() ? QStringLiteral("Scene 1") : name);
}

QString KesImportController::availableLayerName(const QString &name) const
{
    // Names are checked against the first scene because addLayer puts every layer there.
    return model()->availableLayerNameForProposedName(name.isEmpty() ? QStringLiteral("Layer") : name, model()->scenes().front(), true);
}

QSet<QString> KesImportController::takenNames() const
{
    QSet<QString> names;
    if (m_prefersCreatingLayers) {
        const KesLayerPtr &root = model()->scenes().front()->rootLayer();
        // The root layer is left out, so its name does not count as taken.
        for (const KesLayerPtr &layer : root->allTransitiveLayers())
            if (layer != root) names.insert(layer->name());
    } else {
        for (const KesScenePtr &scene : model()->scenes()) names.insert(scene->name());
    }
    return names;
}

KesModelPtr KesImportController::finalizeImportedModel() const
{
    const KesModelPtr &imported = model();
    const KesScenePtr &first = imported->scenes().front();
    const bool hasLayers = !first->rootLayer()->sublayers().empty();
    // The starting scene is always present, so a single scene without layers means that nothing
    // came in.
    if (imported->scenes().size() <= 1 && !hasLayers) return nullptr;
    // Only scenes came in: the model goes out as it is, with the empty starting scene still in
    // front.
    if (!hasLayers) return imported;
    const KesSceneNavigatorPtr scene = KesModelNavigator::navigatorWithModel(imported)->navigatorToSceneWithIndex(0);
    // Layers whose bounds are (30, 40, 200, 100) move by (-30, -40), and the scene becomes 200 ×
    // 100 at its old origin.
    const cg::Rect bounds = first->rootLayer()->sublayerBoundsInContext(*m_context, 1);
    const auto moved = kes_cast<KesModel>(scene->navigatorToRootLayer()->moveSublayersByOffset({-bounds.minX(), -bounds.minY(), 0}, *m_context));
    // The resize needs a context and a navigator over the moved model; the earlier ones still
    // describe the layers before the move.
    const KesContextPtr movedContext = m_context->replacingModel(moved);
    const cg::Rect frame = first->frameWithoutContext();
    const KesSceneNavigatorPtr shrunk = KesModelNavigator::navigatorWithModel(moved)->navigatorToSceneWithIndex(0);
    return kes_cast<KesModel>(shrunk->replaceFrame(cg::Rect(frame.origin.x, frame.origin.y, bounds.width(), bounds.height()), *movedContext));
}

KesImportErrorPtr KesImportController::combineErrorsIntoOne(const std::vector<KesImportErrorPtr> &errors)
{
    if (errors.empty()) return nullptr;
    if (errors.size() == 1) return errors.front();
    QStringList infos;
    QList<QUrl> URLs;
    for (const KesImportErrorPtr &error : errors) {
        infos << error->info();
        // An error without a file is one more distinct value.
        if (!URLs.contains(error->URL())) URLs << error->URL();
    }
    // Two errors on one file keep its URL. Errors on two files, or one with a file and one
    // without, give two distinct values and so an empty URL.
    return KesImportError::errorWithURL(URLs.size() == 1 ? URLs.front() : QUrl(), infos.join(QStringLiteral("\n\n")));
}
