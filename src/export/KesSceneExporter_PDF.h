#pragma once
// The PDF kind: each scene as a one-page PDF the size of the scene in
// points, whatever the export scale, drawn by the vector renderer: shapes,
// colour and gradient fills, strokes and colour text stay vectors and
// selectable text; layers turned in perspective are mapped point by point.

#include "export/KesSceneExporter.h"

class KesSceneExporter_PDF final : public KesSceneExporterKind<KesSceneExporter_PDF> {
public:
    using KesSceneExporterKind::KesSceneExporterKind;
    static constexpr std::int64_t classKind() { return KesSceneExportKind_PDF; }
    std::int64_t kind() const override { return classKind(); }
    QString extension() const override { return QStringLiteral("pdf"); }
    QString className() const override { return QStringLiteral("KesSceneExporter_PDF"); }
    QByteArray singleResourceForScene(const KesScene &scene, const KesSceneEvaluationContext &context, KesError *error = nullptr) const override;
};
