#pragma once
// The frames of a scene's animation for the exporters that picture each
// frame themselves (the PNG sequence and the animated GIF): one offscreen
// rasterizer for the scene at the exporter's resolved scale, and frame i as
// the scene at time i × d in the export's context, everything else of the
// context unchanged. Main thread.

#include "editor/KesContext.h"
#include "platform/core/KesError.h"
#include "platform/imageio/CGImage.h"

#include <memory>

class KesScene;
class KesSceneEvaluationContext;
class KesSceneExporter;
class OrvoRasterizer;

class KesSceneExporterFrameRenderer final {
public:
    // False, with an error naming the file, when the scene cannot be
    // pictured here (a context that does not render, no graphics device).
    bool prepare(const KesSceneExporter &exporter, const KesScene &scene, const KesSceneEvaluationContext &context, const QString &filename,
                 KesError *error);
    // The picture at the scene time; nullptr, with the error, when the
    // rasterizer could not make it.
    cg::ImagePtr imageAtTime(double sceneTime, const QString &filename, KesError *error) const;

private:
    std::shared_ptr<OrvoRasterizer> m_rasterizer;
    KesScenePtr m_scene;
    KesContextPtr m_context;
    double m_scale = 1;
};
