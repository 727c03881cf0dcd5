/*
 * Turns an export kind and a list of scenes into file names or file contents. Both paths go
 * through exportersForScene, which gives one exporter for each scene, so the names announced
 * beforehand and the files made later come from the same choice of class. resourcesForScale runs
 * the exporters one after another and gathers their files by name, reporting to the optional
 * delegate on the way. Its result is all or nothing: a failure or a cancellation drops the files
 * already gathered.
 */
#include "export/KesSceneExporterResourcesProvider.h"

#include "export/KesSceneExporter_AnimatedGIF.h"
#include "export/KesSceneExporter_Movie.h"
#include "export/KesSceneExporter_PDF.h"
#include "export/KesSceneExporter_PNG.h"
#include "export/KesSceneExporter_SequencePNG.h"
#include "model/KesScene.h"
#include "platform/core/KesAssert.h"

#include <algorithm>

KesSceneExporterResourcesProvider::KesSceneExporterResourcesProvider(KesSceneArray scenes, qint64 kind, KesContextPtr context,
                                                                     KesSceneExporterDelegatePtr delegate)
    : m_scenes(std::move(scenes)), m_context(std::move(context)), m_delegate(std::move(delegate)), m_kind(kind)
{
}

std::shared_ptr<KesSceneExporterResourcesProvider> KesSceneExporterResourcesProvider::sceneExporterResourcesProvider(KesSceneArray scenes, qint64 kind,
                                                                                                                   KesContextPtr context,
                                                                                                                   KesSceneExporterDelegatePtr delegate)
{
    return std::make_shared<KesSceneExporterResourcesProvider>(std::move(scenes), kind, std::move(context), std::move(delegate));
}

// Frame rate, blur and author reach only the two movie kinds; for the other kinds the arguments
// are ignored and the exporter keeps its defaults.
KesSceneExporterPtr KesSceneExporterResourcesProvider::sceneExporterWithScale(double scale, qint64 frameRate, bool hasMotionBlur,
                                                                              const std::optional<QString> &watermarkAuthor) const
{
    switch (m_kind) {
    case KesSceneExportKind_PNG: return KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PNG>(scale);
    case KesSceneExportKind_PDF: return KesSceneExporter::defaultExporterWithScale<KesSceneExporter_PDF>(scale);
    case KesSceneExportKind_PNGSequence: return KesSceneExporter::defaultExporterWithScale<KesSceneExporter_SequencePNG>(scale);
    case KesSceneExportKind_AnimatedGIF: return KesSceneExporter::defaultExporterWithScale<KesSceneExporter_AnimatedGIF>(scale);
    case KesSceneExportKind_MP4:
        // Each change answers a new exporter of the same class, so the chain still ends in a movie
        // exporter although its static type is the base pointer.
        return KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieMP4>(scale)
            ->exporterByChangingFrameRate(frameRate)
            ->exporterByChangingMotionBlur(hasMotionBlur)
            ->exporterByChangingWatermarkAuthor(watermarkAuthor);
    case KesSceneExportKind_ProRes:
        return KesSceneExporter::defaultExporterWithScale<KesSceneExporter_MovieProRes>(scale)
            ->exporterByChangingFrameRate(frameRate)
            ->exporterByChangingMotionBlur(hasMotionBlur)
            ->exporterByChangingWatermarkAuthor(watermarkAuthor);
    default: break;
    }
    KES_FAIL("Export kind not handled: %ld", long(m_kind));
    return nullptr;
}

std::vector<KesSceneExporterPtr> KesSceneExporterResourcesProvider::exportersForScene(const KesScene &, double scale, qint64 frameRate, bool hasMotionBlur,
                                                                                      const std::optional<QString> &watermarkAuthor) const
{
    // A list although it holds one exporter, so the callers loop over it and count it without
    // assuming a single file format per scene.
    return {sceneExporterWithScale(scale, frameRate, hasMotionBlur, watermarkAuthor)};
}

QStringList KesSceneExporterResourcesProvider::filenamesForDirectory(const QUrl &, const KesContextPtr &)
{
    QStringList names;
    // Only names are read here, so the scale, rate, blur and author passed are fillers. Duplicates
    // stay in this list: two scenes named "A" exported as PNG give "A.png" twice, while
    // resourcesForScale ends with one entry.
    for (const KesScenePtr &scene : m_scenes)
        for (const KesSceneExporterPtr &exporter : exportersForScene(*scene, 1, 60, false, std::nullopt)) names << exporter->allFilenamesForScene(*scene, *m_context);
    return names;
}

KesExportResources KesSceneExporterResourcesProvider::resourcesForScale(double scale, qint64 frameRate, bool hasMotionBlur,
                                                                        const std::optional<QString> &watermarkAuthor, KesError *error)
{
    KesSceneExporterDelegate *delegate = m_delegate.get();
    KesExportResources result;
    const auto add = [&result](const KesSceneExporterResource &resource) {
        // A resource backed by a file is passed on as it is; the bytes are wrapped only when there
        // is no file, so a movie is not loaded into memory here.
        KesExportResourcePtr contents = resource.file ? resource.file : std::make_shared<KesExportDataResource>(resource.data);
        // Replacing in place keeps the position of the first file with that name. Scenes A, B, A
        // give two entries, A then B, with A holding the third scene's contents.
        const auto same = std::find_if(result.begin(), result.end(), [&](const auto &entry) { return entry.first == resource.name; });
        if (same != result.end()) same->second = std::move(contents);
        else result.emplace_back(resource.name, std::move(contents));
    };
    if (delegate) delegate->willGenerateResourcesWithScenes(m_scenes.size());
    for (const KesScenePtr &scene : m_scenes) {
        const std::vector<KesSceneExporterPtr> exporters = exportersForScene(*scene, scale, frameRate, hasMotionBlur, watermarkAuthor);
        if (delegate) delegate->willExportSceneWithName(scene->name(), exporters.size());
        for (const KesSceneExporterPtr &exporter : exporters) {
            // Leaving here, or on a failure below, skips didEndExportingScene and
            // didEndGeneratingResources, so a delegate hears those two only for work that ran to
            // its end.
            if (delegate && delegate->exportShouldCancel()) return {};
            // A local error, fresh for each exporter, lets a failure be noticed even when the
            // caller passed no error pointer.
            KesError failure;
            const KesSceneExporterResources made = exporter->allResourcesForScene(*scene, *m_context, delegate, &failure);
            // The error decides, not an empty result: a cancelled exporter also answers no files
            // but sets no error, and must reach the cancellation check after the files are added.
            if (!failure.isNull()) {
                // Nothing of a failed export is written: the command shows
                // the error, naming the file in `info`.
                failure.info = exporter->singleFilenameForScene(*scene, *m_context);
                if (error) *error = failure;
                return {};
            }
            for (const KesSceneExporterResource &resource : made) add(resource);
            // A cancelled exporter answers nothing; what came before is not written either.
            if (delegate && delegate->exportShouldCancel()) return {};
        }
        if (delegate) delegate->didEndExportingScene();
    }
    if (delegate) delegate->didEndGeneratingResources();
    return result;
}
