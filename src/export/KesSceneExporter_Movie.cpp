/*
 * Exports a scene's animation as a movie file through a video renderer. allResourcesForScene makes
 * a private folder, rendererForScene configures a renderer to write there, and
 * resourcesFromRenderer starts the export and waits for it to finish. The result carries the movie
 * as a file, not as bytes. An empty result with an error is a failure, and one without an error is
 * a cancellation, which the resources provider tells apart in the same way.
 */
#include "export/KesSceneExporter_Movie.h"

#include "controls/core/KesProgress.h"
#include "editor/KesContext.h"
#include "export/KesExportFileResource.h"
#include "model/KesScene.h"
#include "platform/core/KesAssert.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>

#include <cmath>

namespace {

bool kesMovieFailure(KesError *error, const QString &filename, const QString &reason)
{
    return KesSetError(error, KesSceneExporterErrorDomain, KesSceneExporterErrorNoMovie, QStringLiteral("\u201C%1\u201D could not be made: %2").arg(filename, reason));
}

} // namespace

// Only composes a path in the system's temporary folder; no file is created. The random UUID keeps
// names from colliding, and the kind's extension ends the name.
QUrl KesSceneExporter_Movie::temporaryFileURL() const
{
    return QUrl::fromLocalFile(QDir(QDir::tempPath()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + extension()));
}

KesVideoRendererPtr KesSceneExporter_Movie::rendererForScene(const KesScene &scene, const KesSceneEvaluationContext &context,
                                                             const std::shared_ptr<const QTemporaryDir> &folder, KesError *error) const
{
    // size() is handed to the renderer below as a scale factor, so a width or height must not get
    // this far: a width of 1920 would be taken as 1920 times the scene's size.
    KES_ASSERT_TEXT(sizeType() == KesSceneExporterSizeType_Scale, "self.sizeType == KesSceneExporterSizeType_Scale");
    const QString name = singleFilenameForScene(scene, context);
    const auto *editorContext = dynamic_cast<const KesContext *>(&context);
    if (!editorContext) {
        kesMovieFailure(error, name, QStringLiteral("the scene cannot be rendered here."));
        return nullptr;
    }
    const KesVideoRendererPtr renderer = KesVideoRenderer::rendererWithSamples(KesVideoRendererSample::samplesForAnimationOfSceneNamed(scene.name(), *editorContext));
    // Written as a negated "greater than zero" so that a NaN side is refused as well as zero and
    // negative ones.
    if (!(renderer->sceneSize().width > 0 && renderer->sceneSize().height > 0)) {
        kesMovieFailure(error, name, QStringLiteral("the scene has no size."));
        return nullptr;
    }
    renderer->setVideoFormat(videoFormat());
    renderer->setSceneScale(size());
    renderer->setFrameRate(frameRate());
    renderer->setMotionBlurFrames(hasMotionBlur() ? 16 : 0);
    // Presence decides, not content: an author that is present but empty still turns the watermark
    // on, and only nullopt leaves it off.
    renderer->setIncludeWatermark(watermarkAuthor().has_value());
    renderer->setWatermarkAuthor(watermarkAuthor());
    renderer->setTemporaryFolder(folder);
    return renderer;
}

KesSceneExporterResources KesSceneExporter_Movie::resourcesFromRenderer(const KesVideoRendererPtr &renderer, const QString &name,
                                                                       const std::shared_ptr<const QTemporaryDir> &folder,
                                                                       KesSceneExporterDelegate *delegate, KesError *error) const
{
    if (delegate) delegate->willUseExporterWithFrames(quint64(renderer->frameCount()));
    struct Outcome {
        bool delivered = false;
        QUrl url;
        std::optional<KesError> error;
    };
    // Shared with the completion closure, so the closure can still write to it whenever it runs.
    // If it never runs, delivered stays false.
    const auto outcome = std::make_shared<Outcome>();
    const KesProgressPtr progress = renderer->beginExportWithCompletion([outcome](const QUrl &url, const std::optional<KesError> &failure) {
        outcome->delivered = true;
        outcome->url = url;
        outcome->error = failure;
    });
    // The progress callback holds the renderer weakly, so it does not prolong the renderer's life.
    // The delegate is captured as a plain pointer and must outlive the progress callbacks.
    const std::weak_ptr<KesVideoRenderer> weakRenderer = renderer;
    if (delegate) {
        progress->addCallback([delegate, weakRenderer](const KesProgressSource &, double) {
            if (!delegate->exportShouldCancel()) return;
            if (const auto strong = weakRenderer.lock()) strong->cancelExportWithCompletion(nullptr);
        });
        // One frame heard per encoded frame, and the frames a cancellation
        // skipped when the progress is finished.
        progress->addCallback([delegate](const KesProgressSource &, double increase) {
            if (!(increase > 0)) return;
            // Rounds up, so a step of 3 reports three frames and a step of 0.5 still reports one.
            for (double n = std::ceil(increase); n > 0; --n) delegate->didGenerateFrameWithinExporter();
        });
    }
    // Blocks this call but keeps the run loop turning, so events are still handled during the
    // export. The outcome is read only after this returns.
    progress->waitUntilFinishedButProcessCurrentRunLoop();
    if (delegate) delegate->didEndUsingExporter();

    if (!outcome->delivered) return {}; // cancelled: the renderer deleted the movie
    if (outcome->error) {
        kesMovieFailure(error, name, outcome->error->message);
        return {};
    }
    const QFileInfo file(outcome->url.toLocalFile());
    // A reported success is checked against the disk: a missing, empty or unreadable movie becomes
    // an error, and whatever is there is removed.
    if (!file.isFile() || file.size() == 0 || !file.isReadable()) {
        QFile::remove(file.filePath());
        kesMovieFailure(error, name, QStringLiteral("the movie cannot be read back."));
        return {};
    }
    // The folder goes along with the path because a QTemporaryDir by default deletes its directory
    // when destroyed, which would take the movie with it.
    return {KesSceneExporterResource{name, {}, std::make_shared<KesExportFileResource>(file.filePath(), folder)}};
}

KesSceneExporterResources KesSceneExporter_Movie::allResourcesForScene(const KesScene &scene, const KesSceneEvaluationContext &context,
                                                                       KesSceneExporterDelegate *delegate, KesError *error) const
{
    const QString name = singleFilenameForScene(scene, context);
    const std::shared_ptr<const QTemporaryDir> folder = KesExportFileResource::makePrivateFolder();
    const KesVideoRendererPtr renderer = folder ? rendererForScene(scene, context, folder, error) : nullptr;
    if (!folder) kesMovieFailure(error, name, QStringLiteral("no temporary folder can be made."));
    // No renderer means an error is already set. The delegate still gets a matching start and end,
    // with zero frames.
    if (!renderer) {
        if (delegate) delegate->willUseExporterWithFrames(0);
        if (delegate) delegate->didEndUsingExporter();
        return {};
    }
    return resourcesFromRenderer(renderer, name, folder, delegate, error);
}
