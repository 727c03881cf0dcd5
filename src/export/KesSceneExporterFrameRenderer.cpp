/*
 * Renders single frames of a scene offscreen for exporters that step through an animation. prepare
 * must succeed first: it fills the scene, context, scale and rasterizer that imageAtTime then
 * dereferences unchecked for each frame. Both report a failure through the same helper, which puts
 * the file name into the message.
 */
#include "export/KesSceneExporterFrameRenderer.h"

#include "Orvo/Device/OrvoRasterizer.h"
#include "export/KesSceneExporter.h"
#include "model/KesScene.h"

namespace {

bool kesFrameFailure(KesError *error, long code, const QString &filename, const QString &reason)
{
    return KesSetError(error, KesSceneExporterErrorDomain, code, QStringLiteral("\u201C%1\u201D could not be made: %2").arg(filename, reason));
}

} // namespace

bool KesSceneExporterFrameRenderer::prepare(const KesSceneExporter &exporter, const KesScene &scene, const KesSceneEvaluationContext &context,
                                            const QString &filename, KesError *error)
{
    // Frames change the scene's time, which only the editor's context carries.
    const auto *editorContext = dynamic_cast<const KesContext *>(&context);
    // The caller passes plain references, so shared pointers are taken from self() and kept in
    // members for the later imageAtTime calls.
    m_scene = std::dynamic_pointer_cast<const KesScene>(scene.self());
    if (!editorContext || !m_scene) return kesFrameFailure(error, KesSceneExporterErrorNoPicture, filename, QStringLiteral("the scene cannot be rendered here."));
    m_context = std::static_pointer_cast<const KesContext>(editorContext->self());
    m_scale = exporter.resolvedScaleForScene(scene);
    const cg::Size size = scene.sizeWithoutContext();
    m_rasterizer = OrvoRasterizer::rasterizerForSceneSize(KesSize2D{size.width, size.height}, m_scale);
    if (!m_rasterizer) return kesFrameFailure(error, KesSceneExporterErrorNoPicture, filename, QStringLiteral("no graphics device is available."));
    return true;
}

cg::ImagePtr KesSceneExporterFrameRenderer::imageAtTime(double sceneTime, const QString &filename, KesError *error) const
{
    // Builds a separate context for this frame and leaves m_context as it was, so frames can be
    // asked for in any order. At 60 frames a second, frame 30 asks for time 0.5.
    const KesContextPtr frameContext = m_context->replacingSettings(m_context->settings()->replacingTime(sceneTime, m_scene->name()));
    cg::ImagePtr image = m_rasterizer->imageOfScene(m_scene, m_scale, true, *frameContext);
    if (!image) kesFrameFailure(error, KesSceneExporterErrorNoPicture, filename, QStringLiteral("the picture is too large for the graphics device."));
    return image;
}
