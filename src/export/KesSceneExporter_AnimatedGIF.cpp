/*
 * Encodes a scene's animation into one GIF held in memory, frame by frame. The frame renderer
 * makes each picture, the writer takes it, and the bytes exist only once the writer finishes.
 * Every way out first tells the delegate that the exporter has ended, and an empty result without
 * an error means cancelled.
 */
#include "export/KesSceneExporter_AnimatedGIF.h"

#include "export/KesSceneExporterFrameRenderer.h"
#include "model/KesScene.h"
#include "platform/imageio/KesBitmapWriters.h"

KesSceneExporterResources KesSceneExporter_AnimatedGIF::allResourcesForScene(const KesScene &scene, const KesSceneEvaluationContext &context,
                                                                             KesSceneExporterDelegate *delegate, KesError *error) const
{
    const QString name = singleFilenameForScene(scene, context);
    const std::uint64_t frames = numberOfAnimationFramesForScene(scene, context);
    KesSceneExporterFrameRenderer renderer;
    const bool prepared = renderer.prepare(*this, scene, context, name, error);
    // Sent even when prepare failed, so that the didEndUsingExporter in stop() always has its
    // opening call.
    if (delegate) delegate->willUseExporterWithFrames(frames);
    const auto stop = [&] {
        if (delegate) delegate->didEndUsingExporter();
        return KesSceneExporterResources();
    };
    if (!prepared) return stop();
    const KesSize2D size = resolvedSize2DForScene(scene);
    imageio::GIFWriter writer(int(size.width), int(size.height), 0);
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (delegate && delegate->exportShouldCancel()) return stop();
        // The time is multiplied out from the index, not summed frame by frame, so rounding errors
        // do not build up over a long animation. Frame 90 at 60 frames a second is asked for at
        // 1.5 s.
        const cg::ImagePtr image = renderer.imageAtTime(double(i) * animationFrameDuration(), name, error);
        if (!image) return stop();
        if (!writer.addFrame(*image, animationFrameDuration(), false)) {
            KesSetError(error, KesSceneExporterErrorDomain, KesSceneExporterErrorNotEncoded,
                        QStringLiteral("\u201C%1\u201D could not be made: frame %2 could not be encoded.").arg(name).arg(i));
            return stop();
        }
        if (delegate) delegate->didGenerateFrameWithinExporter();
    }
    if (delegate) delegate->didEndUsingExporter();
    QByteArray data = writer.finish();
    if (data.isEmpty()) {
        KesSetError(error, KesSceneExporterErrorDomain, KesSceneExporterErrorNotEncoded, QStringLiteral("\u201C%1\u201D could not be made: the GIF could not be written.").arg(name));
        return {};
    }
    return {KesSceneExporterResource{name, std::move(data), nullptr}};
}
