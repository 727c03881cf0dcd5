#pragma once
// The animated GIF kind: the scene's animation as one GIF file that loops
// forever, frame i showing scene time i × d. Each frame's delay is d
// rounded to the hundredths a GIF stores (1/60 s becomes 2 hundredths).
// Colours are quantised without dithering, so flat fills stay flat and
// still parts do not shimmer from frame to frame. Cancellation, polled
// before every frame, drops the file.

#include "export/KesSceneExporter.h"

class KesSceneExporter_AnimatedGIF final : public KesSceneExporterKind<KesSceneExporter_AnimatedGIF> {
public:
    using KesSceneExporterKind::KesSceneExporterKind;
    static constexpr std::int64_t classKind() { return KesSceneExportKind_AnimatedGIF; }
    std::int64_t kind() const override { return classKind(); }
    QString extension() const override { return QStringLiteral("gif"); }
    QString className() const override { return QStringLiteral("KesSceneExporter_AnimatedGIF"); }
    KesSceneExporterResources allResourcesForScene(const KesScene &scene, const KesSceneEvaluationContext &context, KesSceneExporterDelegate *delegate,
                                                   KesError *error = nullptr) const override;
};
