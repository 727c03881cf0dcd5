#pragma once
// The PNG kind: the scene rendered offscreen at the exporter's resolved scale
// (or to its pixel width or height) and encoded as one PNG file, sRGB with
// 8 bits a component. A scene the rasterizer cannot picture gives an error
// naming the file, never an empty or broken PNG.

#include "export/KesSceneExporter.h"

class KesSceneExporter_PNG final : public KesSceneExporterKind<KesSceneExporter_PNG> {
public:
    using KesSceneExporterKind::KesSceneExporterKind;
    static constexpr std::int64_t classKind() { return KesSceneExportKind_PNG; }
    std::int64_t kind() const override { return classKind(); }
    QString extension() const override { return QStringLiteral("png"); }
    QString className() const override { return QStringLiteral("KesSceneExporter_PNG"); }
    // The scene's picture in the context as it stands (its time included).
    QByteArray singleResourceForScene(const KesScene &scene, const KesSceneEvaluationContext &context, KesError *error = nullptr) const override;
};
