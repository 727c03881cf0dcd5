#pragma once
// The PNG sequence kind: the scene's animation as one PNG file per frame,
// frame i showing scene time i × d (d the exporter's frame duration), named
// after the scene with the unpadded frame number: Home-0.png … Home-60.png.
// Cancellation, polled before every frame, drops the frames made so far;
// a frame that cannot be pictured is an error naming its file.

#include "export/KesSceneExporter.h"

class KesSceneExporter_SequencePNG final : public KesSceneExporterKind<KesSceneExporter_SequencePNG> {
public:
    using KesSceneExporterKind::KesSceneExporterKind;
    static constexpr std::int64_t classKind() { return KesSceneExportKind_PNGSequence; }
    std::int64_t kind() const override { return classKind(); }
    QString extension() const override { return QStringLiteral("png"); }
    QString className() const override { return QStringLiteral("KesSceneExporter_SequencePNG"); }

    // 1 for no frames, otherwise ceil(log10(F + 1)).
    unsigned numberOfDigitsOfFrameIndexForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const;
    // The pattern name: "Home-##.png" for 10 to 99 frames.
    QString singleFilenameForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const override;
    // "%@-%lu%@.%@": scene name, number, suffix, extension.
    QString filenameForScene(const KesScene &scene, std::uint64_t number) const;
    QStringList allFilenamesForScene(const KesScene &scene, const KesSceneEvaluationContext &context) const override;
    KesSceneExporterResources allResourcesForScene(const KesScene &scene, const KesSceneEvaluationContext &context, KesSceneExporterDelegate *delegate,
                                                   KesError *error = nullptr) const override;
};
