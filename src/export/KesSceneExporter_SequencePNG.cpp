/*
 * Renders a scene's animation frame by frame into PNG files held in memory. One frame renderer is
 * prepared before the loop and reused for each frame. Once the delegate has been told of the
 * start, finishing, cancelling and failing all tell it of the end, and only a finished run hands
 * its files on.
 */
#include "export/KesSceneExporter_SequencePNG.h"

#include "export/KesSceneExporterFrameRenderer.h"
#include "model/KesScene.h"

#include <cmath>

unsigned KesSceneExporter_SequencePNG::numberOfDigitsOfFrameIndexForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const
{
    const std::uint64_t frames = numberOfAnimationFramesForScene(scene, context);
    if (frames == 0) return 1;
    // Adding one makes a power of ten count as the longer number: 9 frames give log10(10) = 1,
    // while 10 frames give log10(11), about 1.04, rounded up to 2.
    return unsigned(std::ceil(std::log10(double(frames) + 1)));
}

QString KesSceneExporter_SequencePNG::singleFilenameForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const
{
    const QString hashes(qsizetype(numberOfDigitsOfFrameIndexForScene(scene, context)), QLatin1Char('#'));
    return QStringLiteral("%1-%2%3.%4").arg(sceneNameSuitableForFilename(scene.name()), hashes, suffix(), extension());
}

QString KesSceneExporter_SequencePNG::filenameForScene(const KesScene &scene, std::uint64_t number) const
{
    return QStringLiteral("%1-%2%3.%4").arg(sceneNameSuitableForFilename(scene.name())).arg(number).arg(suffix(), extension());
}

QStringList KesSceneExporter_SequencePNG::allFilenamesForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const
{
    QStringList names;
    const std::uint64_t frames = numberOfAnimationFramesForScene(scene, context);
    for (std::uint64_t i = 0; i < frames; ++i) names << filenameForScene(scene, i);
    return names;
}

KesSceneExporterResources KesSceneExporter_SequencePNG::allResourcesForScene(const KesScene &scene, const KesSceneEvaluationContext &context,
                                                                             KesSceneExporterDelegate *delegate, KesError *error) const
{
    const std::uint64_t frames = numberOfAnimationFramesForScene(scene, context);
    KesSceneExporterFrameRenderer renderer;
    // The result is looked at only after the delegate has heard of the start, so a failed
    // preparation still gives it a matching start and end. An error here names the file of frame
    // 0.
    const bool prepared = renderer.prepare(*this, scene, context, filenameForScene(scene, 0), error);
    if (delegate) delegate->willUseExporterWithFrames(frames);
    KesSceneExporterResources resources;
    const auto stop = [&] {
        if (delegate) delegate->didEndUsingExporter();
        return KesSceneExporterResources();
    };
    if (!prepared) return stop();
    resources.reserve(std::size_t(frames));
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (delegate && delegate->exportShouldCancel()) return stop();
        const QString name = filenameForScene(scene, i);
        // The time is worked out from the index instead of summed up, so rounding errors do not
        // build up: with a frame duration of 1/60, frame 30 is at 0.5.
        const cg::ImagePtr image = renderer.imageAtTime(double(i) * animationFrameDuration(), name, error);
        if (!image) return stop();
        KesError encoding;
        QByteArray data = encodeCGImage(*image, QStringLiteral("public.png"), &encoding);
        if (data.isEmpty()) {
            KesSetError(error, KesSceneExporterErrorDomain, KesSceneExporterErrorNotEncoded,
                        QStringLiteral("\u201C%1\u201D could not be made: %2").arg(name, encoding.message));
            return stop();
        }
        resources.push_back({name, std::move(data), nullptr});
        // Told only once the frame is stored, so a cancelled or failed frame is not counted.
        if (delegate) delegate->didGenerateFrameWithinExporter();
    }
    if (delegate) delegate->didEndUsingExporter();
    return resources;
}
