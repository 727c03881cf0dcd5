/*
 * Draws one scene offscreen and returns the picture as PNG bytes. The context and the scene are
 * checked first, then a rasterizer is made for the scene's size and scale, and the image it gives
 * is encoded. Each step that fails ends the call through one shared lambda, which sets the error
 * and returns empty bytes, so an empty array means failure.
 */
#include "export/KesSceneExporter_PNG.h"

#include "Orvo/Device/OrvoRasterizer.h"
#include "model/KesScene.h"
#include "model/KesSceneRenderContext.h"

QByteArray KesSceneExporter_PNG::singleResourceForScene(const KesScene &scene, const KesSceneEvaluationContext &context, KesError *error) const
{
    const QString filename = singleFilenameForScene(scene, context);
    const auto failed = [&](long code, const QString &reason) {
        KesSetError(error, KesSceneExporterErrorDomain, code, QStringLiteral("\u201C%1\u201D could not be made: %2").arg(filename, reason));
        return QByteArray();
    };
    // The renderer reads the layers' render identities from the context, so
    // only a rendering context can draw the scene.
    const auto *renderContext = dynamic_cast<const KesSceneRenderContext *>(&context);
    // The rasterizer takes the scene as a shared pointer, so the reference is turned into one
    // here.
    const auto sharedScene = std::dynamic_pointer_cast<const KesScene>(scene.self());
    if (!renderContext || !sharedScene) return failed(KesSceneExporterErrorNoPicture, QStringLiteral("the scene cannot be rendered here."));

    const double scale = resolvedScaleForScene(scene);
    const cg::Size size = scene.sizeWithoutContext();
    const auto rasterizer = OrvoRasterizer::rasterizerForSceneSize(KesSize2D{size.width, size.height}, scale);
    if (!rasterizer) return failed(KesSceneExporterErrorNoPicture, QStringLiteral("no graphics device is available."));
    const cg::ImagePtr image = rasterizer->imageOfScene(sharedScene, scale, true, *renderContext);
    if (!image) return failed(KesSceneExporterErrorNoPicture, QStringLiteral("the picture is too large for the graphics device."));

    // The encoder reports into an error of its own, so that its message can be wrapped with the
    // file's name.
    KesError encodingError;
    QByteArray data = encodeCGImage(*image, QStringLiteral("public.png"), &encodingError);
    if (data.isEmpty()) return failed(KesSceneExporterErrorNotEncoded, encodingError.message);
    return data;
}
