#pragma once
// The SVG kind: its number and extension only. It writes nothing; asking it
// for a file is a programming error, and no export creates it.

#include "export/KesSceneExporter.h"

class KesSceneExporter_SVG final : public KesSceneExporterKind<KesSceneExporter_SVG> {
public:
    using KesSceneExporterKind::KesSceneExporterKind;
    static constexpr std::int64_t classKind() { return KesSceneExportKind_SVG; }
    std::int64_t kind() const override { return classKind(); }
    QString extension() const override { return QStringLiteral("svg"); }
    QString className() const override { return QStringLiteral("KesSceneExporter_SVG"); }
    // Fails "SVG is not implemented".
    QByteArray singleResourceForScene(const KesScene &scene, const KesSceneEvaluationContext &context, KesError *error = nullptr) const override;
};
